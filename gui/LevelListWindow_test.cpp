#include "gui/LevelListWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include "levels/LevelMap.h"
#include "platform/ProfileFile.h"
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
// (only its step count in box.ini); the game on level 102.
struct PlayerLevels : tarrik::testing::TestGame {
    PlayerLevels() {
        tarrik::SchemeStore& store = session.store();
        store.addLevelRecord(101, tarrik::encodeLevelMap(tarrik::testing::boardFromText({"#####", "#@$.#", "#####"})));
        store.addLevelRecord(102, tarrik::encodeLevelMap(tarrik::testing::boardFromText({"######", "#@-$.#", "######"})));
        session.recordBestSolutions(101, LevelBests{Solution{3, 1, "lrR"}, Solution{3, 1, "lrR"}});
        tarrik::ProfileFile(session.settingsPath()).writeString("box", "box5", "40");
        session.game().chooseLevel(102);
    }
    LevelListWindow* open() {
        tarrik::SchemeStore& store = session.store();
        window = std::make_unique<LevelListWindow>(
            tarrik::listLevels(store, session, session.allBestSolutions()), session.game().state().currentLevel,
            [&store](const LevelEntry& e) { return tarrik::levelMapOf(store, e); }, tiles());
        return window.get();
    }
    // The level numbers in the order the table shows them.
    std::vector<int> shownOrder() const {
        std::vector<int> order;
        QAbstractItemModel* m = window->table()->model();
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
};

void LevelListWindowTest::listsEveryLevelWithTheCurrentOneSelected() {
    PlayerLevels g;
    LevelListWindow* w = g.open();
    QCOMPARE(w->windowTitle(), QStringLiteral("关卡一览"));
    QCOMPARE(w->solvedLabel()->text(), QStringLiteral("已完成 2 / 102"));
    QCOMPARE(w->table()->model()->rowCount(), 102);
    QVERIFY(w->selected());
    QCOMPARE(w->selected()->level, 102);
    struct Row {
        int level;
        const char* solved;
        QVariant moves, pushes;
    };
    for (const Row& r : {Row{101, "已完成", 3, 1}, Row{102, "", {}, {}}, Row{5, "已完成", 40, {}}, Row{7, "", {}, {}}}) {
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
    g.useSolidTiles({tarrik::CELL_WALL, tarrik::CELL_FLOOR, tarrik::CELL_BOX, tarrik::CELL_GOAL, tarrik::CELL_MAN_DOWN});
    LevelListWindow* w = g.open();
    QCOMPARE(w->model().picturesDrawn(), 0);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The view paints when the window system asks, however late that is.
    QTRY_VERIFY_WITH_TIMEOUT(w->model().picturesDrawn() > 0, 10000);
    QVERIFY(w->model().picturesDrawn() < 20);
    // Level 101 without the space round it: five cells by three, 7 pixels each.
    const QImage picture = w->model()
                               .index(w->model().rowOfLevel(101), LevelListModel::PictureColumn)
                               .data(Qt::DecorationRole)
                               .value<QImage>();
    QCOMPARE(picture.size(), QSize(35, 21));
    const std::pair<QPoint, tarrik::CellCode> cells[] = {{{3, 3}, tarrik::CELL_WALL},
                                                         {{10, 10}, tarrik::CELL_MAN_DOWN},
                                                         {{17, 10}, tarrik::CELL_BOX},
                                                         {{24, 10}, tarrik::CELL_GOAL}};
    for (const auto& [at, code] : cells) QCOMPARE(picture.pixelColor(at), tarrik::testing::colourOf(code));
}

void LevelListWindowTest::sortsByEachColumn() {
    PlayerLevels g;
    g.open();
    auto firstThree = [&] {
        const std::vector<int> order = g.shownOrder();
        return std::vector<int>(order.begin(), order.begin() + 3);
    };
    QCOMPARE(firstThree(), (std::vector<int>{1, 2, 3}));
    g.window->table()->sortByColumn(LevelListModel::NumberColumn, Qt::DescendingOrder);
    QCOMPARE(firstThree(), (std::vector<int>{102, 101, 100}));
    g.window->table()->sortByColumn(LevelListModel::MovesColumn, Qt::AscendingOrder);
    const std::vector<int> fewestMoves = firstThree();
    QCOMPARE(std::vector<int>(fewestMoves.begin(), fewestMoves.begin() + 2), (std::vector<int>{101, 5}));
    g.window->table()->sortByColumn(LevelListModel::SolvedColumn, Qt::AscendingOrder);
    const std::vector<int> solvedFirst = firstThree();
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
    for (const Case& c : cases) {
        PlayerLevels g;
        LevelListWindow* w = g.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QModelIndex source = w->model().index(w->model().rowOfLevel(c.level), 0);
        auto* sorted = static_cast<QSortFilterProxyModel*>(w->table()->model());
        w->table()->selectRow(sorted->mapFromSource(source).row());
        QCOMPARE(w->watchButton()->isEnabled(), c.level == 101);
        c.act(*w);
        QVERIFY2(w->choice() == c.choice, c.how);
        if (c.choice != Choice::None) {
            QCOMPARE(w->chosen().level, c.level);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
    }
}

QTEST_MAIN(LevelListWindowTest)
#include "LevelListWindow_test.moc"
