/*
 * Supplies the real windows behind the prompts seam. runMessageBox and runFileDialog turn a
 * prompts::Message or FileRequest into a modal Qt message box or file dialog over the active
 * window, and turn its result back into the prompt's answer. qtFilter rewrites a request's
 * "Description|*.EXT" filter pairs into Qt's filter syntax.
 */
#include "platform/widgets/widgetprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace platform {

// Parts are read two at a time, and an odd trailing part with no patterns is dropped. For example,
// "Text|*.txt;*.csv|All|*.*" gives "Text (*.txt *.csv);;All (*.*)".
QString qtFilter(const QString& pairs) {
    const QStringList parts = pairs.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses of the description itself.
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        // A description that already has a parenthesis is kept as it is, and its pattern part is
        // not added.
        filters.append(parts[i].contains('(') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return filters.join(QStringLiteral(";;"));
}

prompts::Answer runMessageBox(const prompts::Message& m) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
    case prompts::Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case prompts::Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case prompts::Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case prompts::Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case prompts::Icon::None:
        break;
    }
    if (m.buttons == prompts::Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Only an explicit No makes No the Enter button; any other default leaves Yes.
        box.setDefaultButton(m.defaultAnswer == prompts::Answer::No ? QMessageBox::No
                                                                    : QMessageBox::Yes);
        // Any result other than Yes, closing the box included, counts as No.
        return box.exec() == QMessageBox::Yes ? prompts::Answer::Yes : prompts::Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // An Ok box answers Ok however it was closed.
    return prompts::Answer::Ok;
}

std::optional<QString> runFileDialog(const prompts::FileRequest& r) {
    QFileDialog dialog(QApplication::activeWindow(), r.title);
    dialog.setAcceptMode(r.kind == prompts::FileRequest::Kind::Save ? QFileDialog::AcceptSave
                                                                    : QFileDialog::AcceptOpen);
    // AnyFile lets even an Open request accept the name of a file that does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!r.overwritePrompt) {
        // Asking before overwriting is off unless the request asks for it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!r.initialDir.isEmpty()) {
        dialog.setDirectory(r.initialDir);
    }
    if (!r.fileName.isEmpty()) {
        dialog.selectFile(r.fileName);
    }
    if (!r.filter.isEmpty()) {
        dialog.setNameFilter(qtFilter(r.filter));
    }
    if (!r.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(r.defaultSuffix);
    }
    // Cancelling, or accepting with no name, gives nullopt; otherwise the first selected file is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
