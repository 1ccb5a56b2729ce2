#pragma once

#include <QString>

#include "platform/Services.h"

class QWidget;

namespace tarrik {

// Modal dialogs over a parent window. File dialogs are Qt's own (not the
// desktop's), so they look the same everywhere and take a typed path.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    MessageResult messageBox(const std::string& text, const std::string& title, MessageButtons buttons) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& initialText) override;
    std::optional<std::string> openFileDialog(const std::string& title, const std::string& filter,
                                              const std::string& initialDir) override;
    std::optional<std::string> saveFileDialog(const std::string& title, const std::string& filter,
                                              const std::string& defaultExtension,
                                              const std::string& initialDir) override;

    // "描述|*.a;*.b" → "描述 (*.a *.b)", the form Qt's file dialogs take;
    // further "描述|patterns" pairs become further filters.
    static QString qtFilter(const std::string& filter);

private:
    QWidget* parent_;
};

}  // namespace tarrik
