// The program's Chinese locale as the player meets it: Qt's own file dialog
// lists sizes, kinds and dates in Chinese, in columns wide enough for them.
#include "platform/qt/ChineseLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "platform/qt/QtDialogs.h"
#include "platform/testing/ScratchDir.h"

// Failure messages show the texts, not their UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace tarrik {
namespace {

TEST(ChineseLocale, theFileDialogListsSizesKindsAndDatesInChineseInColumnsWideEnough) {
    testing::ScratchDir dir;
    std::filesystem::create_directory(dir.file("录像"));
    std::ofstream(dir.file("short.rec")) << std::string(900, 'x');
    ::setenv("LC_ALL", "en_US.UTF-8", 1);  // the player's own setting
    // Qt's file dialog keeps its column widths among its settings: none here.
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);

    ChineseLocale chinese;
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    chinese.install();
    EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("en_US.UTF-8"));  // given back for the programs the game starts

    std::map<QString, QStringList> rows;  // name: size, kind, date
    bool wideEnough = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        QElapsedTimer waited;
        waited.start();
        const QModelIndex root = list->rootIndex();
        while (list->model()->rowCount(root) < 2 && waited.elapsed() < 5000) QApplication::processEvents();
        QApplication::processEvents();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            QStringList texts;
            for (int column = 1; column <= 3; ++column) {
                texts << list->model()->index(row, column, root).data().toString();
                // The text and the few pixels of margin on each side of it.
                const int needed = list->fontMetrics().horizontalAdvance(texts.back()) + 6;
                wideEnough = wideEnough && list->header()->sectionSize(column) >= needed;
            }
            rows[list->model()->index(row, 0, root).data().toString()] = texts;
        }
        dialog->reject();
    });
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.openFileDialog("打开游戏录像", "Tarrik录像文件（*.rec）|*.rec", dir.path()), std::nullopt);

    ASSERT_EQ(rows.count(QStringLiteral("short.rec")), 1u);
    ASSERT_EQ(rows.count(QStringLiteral("录像")), 1u);
    EXPECT_EQ(rows[QStringLiteral("short.rec")][0], QStringLiteral("900 字节"));
    EXPECT_EQ(rows[QStringLiteral("录像")][1], QStringLiteral("文件夹"));
    const QDateTime modified = QFileInfo(QString::fromStdString(dir.file("short.rec"))).lastModified();
    EXPECT_EQ(rows[QStringLiteral("short.rec")][2],
              QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
    EXPECT_TRUE(wideEnough);
    ::unsetenv("LC_ALL");
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tarrik
