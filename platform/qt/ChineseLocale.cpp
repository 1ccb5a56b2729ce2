#include "platform/qt/ChineseLocale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

namespace tarrik {

namespace {
const QLocale& chinese() {
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}
}  // namespace

ChineseLocale::ChineseLocale() {
    // The file dialog formats sizes and dates in the system locale, which
    // nothing but the environment sets. Qt reads it once, at the first
    // question, and keeps it: asked here, with the environment saying
    // Chinese just for that, the C library's locale and the X libraries'
    // (which load their tables for the locale the application starts in)
    // see only the player's own settings.
    const bool playerHasLcAll = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray playersLcAll = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    (void)QLocale::system();
    if (playerHasLcAll) qputenv("LC_ALL", playersLcAll);
    else qunsetenv("LC_ALL");
}

void ChineseLocale::install() {
    QLocale::setDefault(chinese());
    if (qtTexts_.load(chinese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts_);
    QApplication::installTranslator(&missingTexts_);
}

QString ChineseLocale::MissingTexts::translate(const char* context, const char* sourceText, const char*,
                                               int) const {
    // The kinds of entry the file dialog lists; Qt's translation has none of them.
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
    struct Text {
        const char* english;
        const char* chinese;
    };
    for (const Text& t : {Text{"Folder", "文件夹"}, Text{"Drive", "驱动器"}, Text{"Shortcut", "快捷方式"},
                          Text{"Unknown", "未知"}})
        if (std::strcmp(sourceText, t.english) == 0) return QString::fromUtf8(t.chinese);
    return {};
}

}  // namespace tarrik
