#pragma once

#include <QByteArray>
#include <QTranslator>

namespace tarrik {

// The whole program in Chinese: Qt's own texts (dialog buttons, the file
// dialog's columns and kinds), numbers, sizes and dates. Make one before the
// QApplication, which sets the system locale Qt keeps (the environment and
// the C library's locale stay the player's own, for any program the game
// starts, such as the help page's viewer), and install it right after.
class ChineseLocale {
public:
    ChineseLocale();
    // Sets the default locale and Qt's translations.
    void install();

private:
    // The few texts of Qt's own that its Chinese translation lacks.
    class MissingTexts : public QTranslator {
    public:
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;
        bool isEmpty() const override { return false; }
    };

    QTranslator qtTexts_;
    MissingTexts missingTexts_;
};

}  // namespace tarrik
