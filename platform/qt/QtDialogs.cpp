#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeView>

namespace tarrik {

namespace {
QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s8(const QString& s) { return s.toUtf8().toStdString(); }
// Qt's own file dialog, with the file list's columns as wide as their texts
// (the Chinese dates need more room than Qt gives them); the names take
// what is left.
void prepareFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) return;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

}  // namespace

QString QtDialogs::qtFilter(const std::string& filter) {
    const QStringList parts = q(filter).split('|');
    if (parts.size() < 2) return parts.value(0);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // File names are case-sensitive here but the patterns were written for a
        // desktop where they are not: "*.rec" must still list the game's own
        // "x.REC" files, so each pattern is offered in both cases.
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            for (const QString& variant : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(variant)) patterns << variant;
        QString description = parts[i];
        // A description that already shows its patterns in brackets would show
        // them twice; Qt reads the patterns from the last bracket pair.
        const auto open = description.lastIndexOf(QRegularExpression(QStringLiteral("[(（]")));
        if (open >= 0) description = description.left(open);
        filters << description + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
    }
    return filters.join(QStringLiteral(";;"));
}

MessageResult QtDialogs::messageBox(const std::string& text, const std::string& title, MessageButtons buttons) {
    QMessageBox box(parent_);
    // The game's name stands where a message has no title of its own.
    box.setWindowTitle(title.empty() ? QStringLiteral("Tarrik") : q(title));
    box.setText(q(text));
    if (buttons == MessageButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Ok ? MessageResult::Ok : MessageResult::Cancel;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title, const std::string& initialText) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, q(title), q(prompt), QLineEdit::Normal, q(initialText), &ok);
    return ok ? s8(text) : std::string();
}

std::optional<std::string> QtDialogs::openFileDialog(const std::string& title, const std::string& filter,
                                                     const std::string& initialDir) {
    QFileDialog dialog(parent_, q(title), q(initialDir), qtFilter(filter));
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return s8(dialog.selectedFiles().first());
}

std::optional<std::string> QtDialogs::saveFileDialog(const std::string& title, const std::string& filter,
                                                     const std::string& defaultExtension,
                                                     const std::string& initialDir) {
    QFileDialog dialog(parent_, q(title), q(initialDir), qtFilter(filter));
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = q(defaultExtension);
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return s8(dialog.selectedFiles().first());
}

}  // namespace tarrik
