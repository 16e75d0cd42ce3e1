#include "labelprint/labelproblem.h"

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
    case LabelProblem::Count:
        break;
    }
    return {};
}

namespace {

// Czech counts take one form for 1, another for 2 to 4 and a third for the rest (0, 5, 11, 21,
// ...); the verb agrees: "1 štítek má", "3 štítky mají", "5 štítků má".
enum class Form { One, Few, Many };

Form formOf(int n) {
    if (n == 1) {
        return Form::One;
    }
    if (n >= 2 && n <= 4) {
        return Form::Few;
    }
    return Form::Many;
}

} // namespace

QString czechLabelCount(int labels) {
    switch (formOf(labels)) {
    case Form::One:
        return QStringLiteral("%1 štítek").arg(labels);
    case Form::Few:
        return QStringLiteral("%1 štítky").arg(labels);
    case Form::Many:
        break;
    }
    return QStringLiteral("%1 štítků").arg(labels);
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
    case LabelProblem::Count:
        break;
    }
    const QString verb =
        formOf(labels) == Form::Few ? QStringLiteral("mají") : QStringLiteral("má");
    return QStringLiteral("%1 %2 %3").arg(czechLabelCount(labels), verb, what);
}

} // namespace labelprint
