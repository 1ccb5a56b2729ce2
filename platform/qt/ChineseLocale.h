#pragma once

#include <QByteArray>
#include <QTranslator>

namespace tarrik {

// The whole program in Chinese: Qt's own texts (dialog buttons, the file
// dialog's columns and kinds), numbers, sizes and dates. Make one before the
// QApplication, since Qt reads the system locale from the environment as the
// application starts, and install it right after.
class ChineseLocale {
public:
    ChineseLocale();
    // Sets the default locale and Qt's translations, and gives the
    // environment and the C library's locale back to the player's own
    // settings, for any program the game starts (the help page's viewer).
    void install();

private:
    // The few texts of Qt's own that its Chinese translation lacks.
    class MissingTexts : public QTranslator {
    public:
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;
        bool isEmpty() const override { return false; }
    };

    bool playerHasLcAll_;
    QByteArray playersLcAll_;
    QTranslator qtTexts_;
    MissingTexts missingTexts_;
};

}  // namespace tarrik
