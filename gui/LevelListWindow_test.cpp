/*
 * Tests of LevelListWindow and LevelListModel against a game store seeded by the PlayerLevels
 * fixture: row contents, lazy picture drawing, sorting, play and watch choices, copying, the saved
 * layout, collections and a level larger than the board. Each test opens the window through the
 * fixture or builds it directly with a deleter or fake dialogs, then reads rows through the model
 * and the display order through the table's proxy. The helpers select and shownOrder convert
 * between model rows and the rows the table shows.
 */
#include "gui/LevelListWindow.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "levels/LevelMap.h"
#include "levels/LevelText.h"
#include "platform/ProfileFile.h"
#include "platform/testing/Fakes.h"
#include "platform/testing/BoardText.h"
#include "platform/testing/qt/EditorWindowTestSupport.h"

using tarrik::LevelBests;
using tarrik::LevelEntry;
using tarrik::LevelListModel;
using tarrik::LevelListWindow;
using tarrik::Solution;

namespace {

// A store with two levels of the player's: 101 solved, with its best
// solutions kept, and 102 not; level 5 solved before solutions were kept
// (only its step count in box.ini) with the assistant doing most of it; the
// game on level 102.
struct PlayerLevels : tarrik::testing::TestGame {
    PlayerLevels() {
        tarrik::SchemeStore& store = session.store();
        const tarrik::Bytes map101 = tarrik::encodeLevelMap(tarrik::testing::boardFromText({"#####", "#@$.#", "#####"}));
        store.addLevelRecord(101, map101);
        store.addLevelRecord(102, tarrik::encodeLevelMap(tarrik::testing::boardFromText({"######", "#@-$.#", "######"})));
        session.recordBestSolutions(101, map101, LevelBests{Solution{1, 1, "R"}, Solution{1, 1, "R"}});
        // Level 5's steps and its help flag go into the settings file, as a level solved before
        // solutions were kept would have them.
        tarrik::ProfileFile(session.settingsPath()).writeString("box", "box5", "40");
        tarrik::ProfileFile(session.settingsPath()).writeString(tarrik::GameSession::HELPED_SECTION, "box5", "1");
        // The current level is the one the window should select on opening.
        session.game().chooseLevel(102);
    }
    LevelListWindow* open(const tarrik::LevelListLayout& layout = {}) {
        tarrik::SchemeStore& store = session.store();
        window = std::make_unique<LevelListWindow>(
            tarrik::listLevels(store, session.keptResults()), session.game().state().currentLevel,
            [&store](const LevelEntry& e) { return tarrik::levelMapOf(store, e); }, tiles(), layout);
        return window.get();
    }
    void select(int level) {
        // select takes a level number, finds its model row and maps it through the proxy, since
        // the table's rows are in sorted order.
        const QModelIndex source = window->model().index(window->model().rowOfLevel(level), 0);
        auto* sorted = static_cast<QSortFilterProxyModel*>(window->table()->model());
        window->table()->selectRow(sorted->mapFromSource(source).row());
    }
    // The level numbers in the order the table shows them.
    std::vector<int> shownOrder() const {
        std::vector<int> order;
        QAbstractItemModel* m = window->table()->model();
        // Column 0 of the proxy holds the level number, so this reads the displayed order.
        for (int row = 0; row < m->rowCount(); ++row) order.push_back(m->index(row, 0).data().toInt());
        return order;
    }
    std::unique_ptr<LevelListWindow> window;
};

}  // namespace

class LevelListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void listsEveryLevelWithTheCurrentOneSelected();
    void picturesAreDrawnWithTheSchemeOnlyWhenShown();
    void sortsByEachColumn();
    void playsAndWatchesTheSelectedLevel();
    void copiesTheSelectedLevelsBestSolution();
    void opensShowingEveryColumnOrAsItWasLeft();
    void showsTitlesAndOneCollectionAndDeletesAWholeCollection();
    void listsALargerLevelWithItsPictureAndRefusesToPlayIt();
};

void LevelListWindowTest::listsEveryLevelWithTheCurrentOneSelected() {
    PlayerLevels g;
    LevelListWindow* w = g.open();
    QCOMPARE(w->windowTitle(), QStringLiteral("关卡一览"));
    // Two solved out of 102 rows: 101 with kept solutions and 5 with only its step count.
    QCOMPARE(w->solvedLabel()->text(), QStringLiteral("已完成 2 / 102"));
    QCOMPARE(w->table()->model()->rowCount(), 102);
    QVERIFY(w->selected());
    QCOMPARE(w->selected()->level, 102);
    struct Row {
        int level;
        const char* solved;
        QVariant moves, pushes;
    };
    // Level 101 has 1 move and 1 push from its kept solution; level 5 shows 40 moves from its step
    // count and no pushes; the unsolved levels show empty cells.
    for (const Row& r : {Row{101, "已完成", 1, 1}, Row{102, "", {}, {}}, Row{5, "已完成 (提示)", 40, {}}, Row{7, "", {}, {}}}) {
        const int row = w->model().rowOfLevel(r.level);
        QVERIFY(row >= 0);
        auto cell = [&](int column) { return w->model().index(row, column).data(); };
        QCOMPARE(cell(LevelListModel::NumberColumn).toInt(), r.level);
        QCOMPARE(cell(LevelListModel::SolvedColumn).toString(), QString::fromUtf8(r.solved));
        QCOMPARE(cell(LevelListModel::MovesColumn), r.moves);
        QCOMPARE(cell(LevelListModel::PushesColumn), r.pushes);
    }
}

void LevelListWindowTest::picturesAreDrawnWithTheSchemeOnlyWhenShown() {
    PlayerLevels g;
    // Each of these codes is painted one solid colour, so a pixel's colour identifies which tile
    // was drawn there.
    g.useSolidTiles({tarrik::CELL_WALL, tarrik::CELL_FLOOR, tarrik::CELL_BOX, tarrik::CELL_GOAL});
    // A man who fills only the middle of his square: what he stands on shows round him.
    QImage man(tarrik::CELL_PIXELS, tarrik::CELL_PIXELS, QImage::Format_ARGB32);
    man.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) man.setPixelColor(x, y, tarrik::testing::colourOf(tarrik::CELL_MAN_DOWN));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    man.save(&buffer, "PNG");
    g.session.tilePictures().entries[tarrik::CELL_MAN_DOWN] =
        g.pictures.loadPicture(tarrik::Bytes(png.begin(), png.end()));
    LevelListWindow* w = g.open();
    // Nothing is drawn before the window is shown.
    QCOMPARE(w->model().picturesDrawn(), 0);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The view paints when the window system asks, however late that is.
    QTRY_VERIFY_WITH_TIMEOUT(w->model().picturesDrawn() > 0, 10000);
    // Only the rows in view are drawn, far fewer than the 102 levels.
    QVERIFY(w->model().picturesDrawn() < 20);
    // Level 101 without the space round it: five cells by three, as wide as
    // the picture column allows (22 pixels a cell).
    const QImage picture = w->model()
                               .index(w->model().rowOfLevel(101), LevelListModel::PictureColumn)
                               .data(Qt::DecorationRole)
                               .value<QImage>();
    QCOMPARE(picture.size(), QSize(110, 66));
    QVERIFY(picture.height() <= w->table()->verticalHeader()->defaultSectionSize());
    // Points near the centre of squares at 22 pixels each: (11, 11) is the wall at the top left,
    // (33, 33) the man in square (1, 1), (24, 24) the floor at that square's edge round the man,
    // and (55, 33) and (77, 33) the box and goal to his right.
    const std::pair<QPoint, tarrik::CellCode> cells[] = {{{11, 11}, tarrik::CELL_WALL},
                                                         {{33, 33}, tarrik::CELL_MAN_DOWN},
                                                         {{24, 24}, tarrik::CELL_FLOOR},
                                                         {{55, 33}, tarrik::CELL_BOX},
                                                         {{77, 33}, tarrik::CELL_GOAL}};
    for (const auto& [at, code] : cells) QCOMPARE(picture.pixelColor(at), tarrik::testing::colourOf(code));
}

void LevelListWindowTest::sortsByEachColumn() {
    PlayerLevels g;
    g.open();
    auto firstThree = [&] {
        const std::vector<int> order = g.shownOrder();
        return std::vector<int>(order.begin(), order.begin() + 3);
    };
    // Opens sorted by level number, ascending.
    QCOMPARE(firstThree(), (std::vector<int>{1, 2, 3}));
    g.window->table()->sortByColumn(LevelListModel::NumberColumn, Qt::DescendingOrder);
    QCOMPARE(firstThree(), (std::vector<int>{102, 101, 100}));
    g.window->table()->sortByColumn(LevelListModel::MovesColumn, Qt::AscendingOrder);
    const std::vector<int> fewestMoves = firstThree();
    // By moves, 101 (1 move) comes before 5 (40 steps), and every unsolved level follows both.
    QCOMPARE(std::vector<int>(fewestMoves.begin(), fewestMoves.begin() + 2), (std::vector<int>{101, 5}));
    g.window->table()->sortByColumn(LevelListModel::SolvedColumn, Qt::AscendingOrder);
    const std::vector<int> solvedFirst = firstThree();
    // Either order of the two solved levels passes, as long as the third row is an unsolved level.
    QVERIFY((solvedFirst[0] == 5 && solvedFirst[1] == 101) || (solvedFirst[0] == 101 && solvedFirst[1] == 5));
    QVERIFY(solvedFirst[2] != 5 && solvedFirst[2] != 101);
}

void LevelListWindowTest::playsAndWatchesTheSelectedLevel() {
    using Choice = LevelListWindow::Choice;
    struct Case {
        const char* how;
        int level;
        std::function<void(LevelListWindow&)> act;
        Choice choice;
    };
    const Case cases[] = {
        {"Enter", 101, [](LevelListWindow& w) { QTest::keyClick(w.table(), Qt::Key_Return); }, Choice::Play},
        {"double click", 7,
         [](LevelListWindow& w) {
             QTableView* t = w.table();
             const QModelIndex at = t->selectionModel()->selectedRows().first();
             t->scrollTo(at);
             // The view takes a double click only on the row its press went to.
             QTest::mousePress(t->viewport(), Qt::LeftButton, {}, t->visualRect(at).center());
             QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(at).center());
         },
         Choice::Play},
        {"看最佳解法", 101, [](LevelListWindow& w) { w.watchButton()->click(); }, Choice::WatchBest},
        {"看最佳解法 of an unsolved level", 7, [](LevelListWindow& w) { w.watchButton()->click(); }, Choice::None},
        {"看最佳解法 of a level solved before solutions were kept", 5,
         [](LevelListWindow& w) { w.watchButton()->click(); }, Choice::None},
    };
    // Each case gets a fresh fixture and window, since an accepted dialog cannot be chosen from
    // again.
    for (const Case& c : cases) {
        PlayerLevels g;
        LevelListWindow* w = g.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QModelIndex source = w->model().index(w->model().rowOfLevel(c.level), 0);
        auto* sorted = static_cast<QSortFilterProxyModel*>(w->table()->model());
        w->table()->selectRow(sorted->mapFromSource(source).row());
        // Only 101 has kept solutions, so only it enables the watch button.
        QCOMPARE(w->watchButton()->isEnabled(), c.level == 101);
        c.act(*w);
        // Cases for an unsolved level and for level 5 expect no choice: the disabled button's
        // click does nothing.
        QVERIFY2(w->choice() == c.choice, c.how);
        if (c.choice != Choice::None) {
            QCOMPARE(w->chosen().level, c.level);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
    }
}

void LevelListWindowTest::copiesTheSelectedLevelsBestSolution() {
    PlayerLevels g;
    LevelListWindow* w = g.open();
    // A known clipboard text shows whether a click changed the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    for (int level : {7, 5}) {  // unsolved; solved before solutions were kept
        g.select(level);
        QVERIFY(!w->copyButton()->isEnabled());
        w->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
    g.select(101);
    QVERIFY(w->copyButton()->isEnabled());
    w->copyButton()->click();
    // Level 101's kept solution is the single move "R".
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("R"));
    QCOMPARE(w->choice(), LevelListWindow::Choice::None);  // the list stays open
}

void LevelListWindowTest::opensShowingEveryColumnOrAsItWasLeft() {
    {
        PlayerLevels g;
        LevelListWindow* w = g.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTableView* t = w->table();
        // A horizontal scrollbar maximum of 0 means every column fits in the view.
        QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
        QVERIFY(t->horizontalHeader()->length() <= t->viewport()->width());
        for (int column = 0; column < LevelListModel::COLUMN_COUNT; ++column) {
            const QString title = t->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY(t->columnWidth(column) >= t->fontMetrics().horizontalAdvance(title));
        }
        QVERIFY(t->columnWidth(LevelListModel::SolvedColumn) >= t->fontMetrics().horizontalAdvance("已完成 (提示)"));
        // Sorted by the level number until the player sorts otherwise.
        QCOMPARE(w->layout().sortColumn, int(LevelListModel::NumberColumn));
        QVERIFY(!w->layout().descending);
        t->sortByColumn(LevelListModel::PushesColumn, Qt::DescendingOrder);
        w->resize(420, 380);
        // layout() reports the new size and the player's sort column and order.
        QCOMPARE(w->layout(), (tarrik::LevelListLayout{420, 380, LevelListModel::PushesColumn, true}));
    }
    PlayerLevels g;
    // A second window opened with a saved layout takes its size and sort exactly.
    LevelListWindow* w = g.open({430, 390, LevelListModel::MovesColumn, false});
    QCOMPARE(w->size(), QSize(430, 390));
    QCOMPARE(g.shownOrder().front(), 101);  // the fewest moves first
    QCOMPARE(w->table()->horizontalHeader()->sortIndicatorSection(), int(LevelListModel::MovesColumn));
}

// Imported levels show their title and author; the list shows one
// collection when asked, and deletes a whole collection after the
// deleter (which asks the player) agreed.
void LevelListWindowTest::showsTitlesAndOneCollectionAndDeletesAWholeCollection() {
    PlayerLevels g;
    tarrik::SchemeStore& store = g.session.store();
    const tarrik::Bytes map = tarrik::encodeLevelMap(tarrik::testing::boardFromText({"#####", "#@$.#", "#####"}));
    // Three copies of the same map imported after level 101 as levels 103, 104 and 105, two in
    // "Pack" and one in "Other", with titles and authors.
    QCOMPARE(store.addNewLevels(101, {map, map, map}, {{"Pack", "One", "Ann"}, {"Pack", "Two", ""}, {"Other", "", ""}}),
             (std::vector<int>{103, 104, 105}));
    std::vector<std::pair<std::string, int>> asked;
    bool agree = false;
    g.window = std::make_unique<LevelListWindow>(
        tarrik::listLevels(store, g.session.keptResults()), 103,
        [&store](const LevelEntry& e) { return tarrik::levelMapOf(store, e); }, g.tiles(), tarrik::LevelListLayout{},
        nullptr, [&](const std::string& name, int levels) {
            asked.emplace_back(name, levels);
            // The deleter records each question and succeeds only when agree is set and the store
            // actually deleted something.
            return agree && !store.deleteCollection(name).empty();
        });
    LevelListWindow* w = g.window.get();
    const int row = w->model().rowOfLevel(103);
    QCOMPARE(w->model().index(row, LevelListModel::TitleColumn).data().toString(), QStringLiteral("One"));
    QCOMPARE(w->model().index(row, LevelListModel::AuthorColumn).data().toString(), QStringLiteral("Ann"));
    QCOMPARE(w->model().index(row, LevelListModel::TitleColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("标题：One\n作者：Ann\n关卡集：Pack"));
    w->table()->sortByColumn(LevelListModel::TitleColumn, Qt::DescendingOrder);
    // Sorted by title descending, "Two" (104) comes before "One" (103) and any empty titles.
    QCOMPARE(g.shownOrder().front(), 104);  // "Two"

    QCOMPARE(w->collectionBox()->count(), 3);  // every level, "Other", "Pack"
    QVERIFY(!w->deleteCollectionButton()->isEnabled());
    w->collectionBox()->setCurrentIndex(w->collectionBox()->findText(QStringLiteral("Pack")));
    // Only Pack's two levels remain, still in descending title order.
    QCOMPARE(g.shownOrder(), (std::vector<int>{104, 103}));
    QVERIFY(w->deleteCollectionButton()->isEnabled());

    w->deleteCollectionButton()->click();  // the player says no
    QCOMPARE(g.shownOrder(), (std::vector<int>{104, 103}));
    agree = true;
    w->deleteCollectionButton()->click();
    // Asked twice with Pack's full name and its two shown rows; only the second call agreed.
    QCOMPARE(asked, (std::vector<std::pair<std::string, int>>{{"Pack", 2}, {"Pack", 2}}));
    QCOMPARE(w->collectionBox()->currentIndex(), 0);
    QCOMPARE(w->collectionBox()->count(), 2);
    // Pack's two levels are gone from 105 rows, and "Other"'s level 105 stays.
    QCOMPARE(w->table()->model()->rowCount(), 103);
    QCOMPARE(w->model().rowOfLevel(103), -1);
    QVERIFY(w->model().rowOfLevel(105) >= 0);
    QCOMPARE(w->solvedLabel()->text(), QStringLiteral("已完成 2 / 103"));
    QVERIFY(!store.findLevelRecord(104));
}

// A level larger than the board is a row like any other, its picture
// fitted into the same box; 开始 on it says why it cannot be played and
// leaves the list open.
void LevelListWindowTest::listsALargerLevelWithItsPictureAndRefusesToPlayIt() {
    PlayerLevels g;
    g.useSolidTiles({tarrik::CELL_WALL, tarrik::CELL_FLOOR, tarrik::CELL_BOX, tarrik::CELL_GOAL, tarrik::CELL_MAN_DOWN});
    tarrik::SchemeStore& store = g.session.store();
    // A level of 20 rows by 18 columns: walls round it, the man, a box and a goal in the second
    // row, and 17 rows of spaces.
    std::string text = std::string(18, '#') + "\n#@$." + std::string(13, ' ') + "#\n";
    for (int i = 0; i < 17; ++i) text += "#" + std::string(16, ' ') + "#\n";
    text += std::string(18, '#') + "\n";
    // The larger level is stored as level 103.
    QCOMPARE(store.addNewLevelsOfAnySize(101, {tarrik::readLevelText(text).levels.at(0)}), std::vector<int>{103});
    tarrik::testing::FakeDialogs dialogs;
    g.window = std::make_unique<LevelListWindow>(
        tarrik::listLevels(store, g.session.keptResults()), 102,
        [&store](const LevelEntry& e) { return tarrik::levelMapOf(store, e); }, g.tiles(), tarrik::LevelListLayout{},
        nullptr, tarrik::CollectionDeleter{}, &dialogs);
    LevelListWindow* w = g.window.get();
    QCOMPARE(w->solvedLabel()->text(), QStringLiteral("已完成 2 / 103"));
    // Sorted by number, level 103 is the last row.
    QCOMPARE(g.shownOrder().back(), 103);

    // 20 rows by 18 columns: 4 pixels a square fill the box's height.
    const QImage picture = w->model()
                               .index(w->model().rowOfLevel(103), LevelListModel::PictureColumn)
                               .data(Qt::DecorationRole)
                               .value<QImage>();
    // 18 x 20 squares at 4 pixels each give 72 x 80.
    QCOMPARE(picture.size(), QSize(72, 80));
    QCOMPARE(w->model().index(w->model().rowOfLevel(103), LevelListModel::PictureColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("20行18列"));
    QVERIFY(w->model().index(w->model().rowOfLevel(101), LevelListModel::PictureColumn).data(Qt::ToolTipRole).isNull());
    // At 4 pixels a square, (2, 2) is the top-left wall, (6, 6), (10, 6) and (14, 6) are the man,
    // box and goal, (34, 42) is the inside square (8, 10), drawn as floor, and (70, 78) is the
    // bottom-right wall.
    const std::pair<QPoint, tarrik::CellCode> squares[] = {{{2, 2}, tarrik::CELL_WALL},
                                                           {{6, 6}, tarrik::CELL_MAN_DOWN},
                                                           {{10, 6}, tarrik::CELL_BOX},
                                                           {{14, 6}, tarrik::CELL_GOAL},
                                                           {{34, 42}, tarrik::CELL_FLOOR},
                                                           {{70, 78}, tarrik::CELL_WALL}};
    for (const auto& [at, code] : squares) QCOMPARE(picture.pixelColor(at), tarrik::testing::colourOf(code));

    g.select(103);
    QVERIFY(w->playButton()->isEnabled());
    w->playButton()->click();
    // Refused: no choice is made and the dialog stays open.
    QCOMPARE(w->choice(), LevelListWindow::Choice::None);
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text, std::string("第103关比棋盘大，暂时不能在这里玩。"));
    QCOMPARE(dialogs.messages[0].title, std::string("关卡一览"));
    g.select(101);
    w->playButton()->click();
    QCOMPARE(w->choice(), LevelListWindow::Choice::Play);
    QCOMPARE(w->chosen().level, 101);
    // Playing 101 afterwards adds no second message.
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
}

QTEST_MAIN(LevelListWindowTest)
#include "LevelListWindow_test.moc"
