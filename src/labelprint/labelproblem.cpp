/*
 * Turns label problem kinds into text: fixed machine names for the batch tool's list, and Czech
 * sentences naming a count of labels for the preview's status and the print question. The count's
 * own wording comes from platform::czechCount.
 */
#include "labelprint/labelproblem.h"

#include "platform/czechcount.h"

namespace labelprint {

QString problemKindName(LabelProblem p) {
    switch (p) {
    case LabelProblem::BadBarcode:
        return QStringLiteral("bad-barcode");
    case LabelProblem::Overflow:
        return QStringLiteral("overflow");
    case LabelProblem::TextOverLine:
        return QStringLiteral("text-over-line");
    case LabelProblem::SymbolOutside:
        return QStringLiteral("symbol-outside");
    case LabelProblem::SymbolOverLine:
        return QStringLiteral("symbol-over-line");
    case LabelProblem::InkOverlap:
        return QStringLiteral("ink-overlap");
    // Count is no problem kind; it, like any value outside the enum, yields an empty string.
    case LabelProblem::Count:
        break;
    }
    return {};
}

QString czechLabelCount(int labels) {
    return platform::czechCount(labels);
}

QString czechProblemSentence(LabelProblem p, int labels) {
    QString what;
    switch (p) {
    case LabelProblem::BadBarcode:
        what = QStringLiteral("neplatný čárový kód");
        break;
    case LabelProblem::Overflow:
        what = QStringLiteral("text, který se nevejde");
        break;
    case LabelProblem::TextOverLine:
        what = QStringLiteral("zalomený text přes jiný řádek");
        break;
    case LabelProblem::SymbolOutside:
        what = QStringLiteral("čárový kód přes okraj štítku");
        break;
    case LabelProblem::SymbolOverLine:
        what = QStringLiteral("čárový kód přes jiný řádek");
        break;
    case LabelProblem::InkOverlap:
        what = QStringLiteral("řádky, které se překrývají");
        break;
    // With Count the sentence ends after the verb and a space.
    case LabelProblem::Count:
        break;
    }
    // The verb agrees with the noun: "1 štítek má", "3 štítky mají", "5 štítků má".
    const bool few = labels >= 2 && labels <= 4;
    const QString verb = few ? QStringLiteral("mají") : QStringLiteral("má");
    return QStringLiteral("%1 %2 %3").arg(czechLabelCount(labels), verb, what);
}

} // namespace labelprint
