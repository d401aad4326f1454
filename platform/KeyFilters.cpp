#include "platform/KeyFilters.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <optional>

namespace KeyFilters {

namespace {
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsPoint(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Shared by every decimal field: a point of either kind becomes the locale's separator, once.
std::optional<Decision> DigitOrSeparator(const QString& text, QChar typed, QChar separator)
{
    if (IsDigit(typed) || typed == backspace)
        return Decision::Passed();
    if (IsPoint(typed))
        return text.contains(separator) ? Decision::Dropped() : Decision::ReplacedBy(separator);
    return std::nullopt;
}

// A key typed over a selection inside an address goes where the selection stood, so the part it lands
// in judges it, not the last one, and no automatic dot sends it to the end. Each part keeps three
// digits at most and the address four parts.
Decision IpKeyOverASelectionInside(const QString& text, int caret, QChar typed)
{
    const bool digit = IsDigit(typed);
    if (!digit && typed != QLatin1Char('.'))
        return typed == backspace ? Decision::Passed() : Decision::Dropped();
    const qsizetype partStart = caret == 0 ? 0 : text.lastIndexOf(QLatin1Char('.'), caret - 1) + 1;
    const qsizetype nextDot = text.indexOf(QLatin1Char('.'), caret);
    const qsizetype partEnd = nextDot < 0 ? text.size() : nextDot;
    if (digit)
        return partEnd - partStart < 3 ? Decision::Passed() : Decision::Dropped();
    // A dot cuts the part in two and adds a part.
    const bool shortPieces = caret - partStart <= 3 && partEnd - caret <= 3;
    return shortPieces && text.count(QLatin1Char('.')) < 3 ? Decision::Passed() : Decision::Dropped();
}

Field FieldOf(const QLineEdit& edit)
{
    if (!edit.hasSelectedText())
        return {edit.text(), edit.cursorPosition(), 0};
    return {edit.text(), edit.selectionStart(), int(edit.selectedText().size())};
}

class KeyFilterInstaller : public QObject
{
public:
    using Decider = std::function<Decision(const Field&, QChar)>;
    KeyFilterInstaller(QLineEdit* edit, Decider decide) : QObject(edit), edit(edit), decide(std::move(decide))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Shortcuts, navigation and editing keys other than Backspace are not typed characters.
        if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (text.size() == 1 && text[0] != backspace && !text[0].isPrint())
            return false;
        if (text.size() == 1) {
            const Decision decision = Apply(text[0]);
            return decision.kind != Decision::Pass && decision.kind != Decision::AppendDotThenPass;
        }
        // Several characters in one event (an input method): each is judged as if typed alone.
        for (QChar c : text) {
            const Decision decision = Apply(c);
            if (decision.kind == Decision::Pass || decision.kind == Decision::AppendDotThenPass)
                edit->insert(QString(c));
        }
        return true;
    }

private:
    // Carries out what the field itself would not: the replacement and the automatic dot.
    Decision Apply(QChar typed)
    {
        const Field field = FieldOf(*edit);
        const Decision decision = decide(field, typed);
        if (decision.kind == Decision::Replace)
            edit->insert(QString(decision.replacement));
        if (decision.kind == Decision::AppendDotThenPass) {
            // The dot follows what the key leaves of the text; the selection it replaces goes with it.
            edit->setText(field.Unselected() + QLatin1Char('.'));
            edit->end(false);
        }
        return decision;
    }

    QLineEdit* edit;
    Decider decide;
};
} // namespace

Decision DigitsKeyFilter(QChar typed)
{
    return IsDigit(typed) || typed == backspace ? Decision::Passed() : Decision::Dropped();
}

Decision UnsignedDecimalKeyFilter(const QString& text, QChar typed, QChar separator)
{
    return DigitOrSeparator(text, typed, separator).value_or(Decision::Dropped());
}

Decision DecimalKeyFilter(const QString& text, QChar typed, QChar separator)
{
    return UnsignedDecimalKeyFilter(text, typed, separator);
}

Decision SignedDecimalKeyFilter(const QString& text, QChar typed, QChar separator)
{
    if (typed == QLatin1Char('-'))
        return text.contains(QLatin1Char('-')) ? Decision::Dropped() : Decision::Passed();
    return DigitOrSeparator(text, typed, separator).value_or(Decision::Dropped());
}

Decision IpKeyFilter(const QString& text, int caret, QChar typed)
{
    const bool digit = IsDigit(typed);
    const bool dot = typed == QLatin1Char('.');
    if (!digit && !dot && typed != backspace)
        return Decision::Dropped();
    if (typed == backspace)
        return Decision::Passed();
    const qsizetype lastDot = text.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastPart = lastDot < 0 ? text.size() : text.size() - lastDot - 1;
    const qsizetype dots = text.count(QLatin1Char('.'));
    if (digit && lastPart < 3)
        return Decision::Passed();
    if (dot && lastPart <= 3 && dots < 3)
        return Decision::Passed();
    if (lastPart == 3 && dots == 3) {
        // The address looks complete: only an edit inside it may add a character.
        if (text.size() >= 15 || caret >= text.size())
            return Decision::Dropped();
        return Decision::Passed();
    }
    if (lastPart == 3 && digit)
        return {Decision::AppendDotThenPass, {}};
    return Decision::Dropped();
}

Decision MaxLengthKeyFilter(const QString& text, int selectedLength, QChar typed, int maxLength)
{
    if (typed == backspace || text.size() - selectedLength < maxLength)
        return Decision::Passed();
    return Decision::Dropped();
}

Decision Decide(Filter filter, const Field& field, QChar typed, QChar separator)
{
    const QString text = field.Unselected();
    switch (filter) {
    case Filter::Digits:
        return DigitsKeyFilter(typed);
    case Filter::UnsignedDecimal:
        return UnsignedDecimalKeyFilter(text, typed, separator);
    case Filter::Decimal:
        return DecimalKeyFilter(text, typed, separator);
    case Filter::SignedDecimal:
        return SignedDecimalKeyFilter(text, typed, separator);
    case Filter::Ip:
        if (field.selectionLength > 0 && field.selectionStart < text.size())
            return IpKeyOverASelectionInside(text, field.selectionStart, typed);
        return IpKeyFilter(text, field.selectionStart, typed);
    }
    return Decision::Dropped();
}

void Install(QLineEdit* edit, Filter filter, QChar separator)
{
    edit->installEventFilter(
        new KeyFilterInstaller(edit, [filter, separator](const Field& field, QChar typed) {
            return Decide(filter, field, typed, separator);
        }));
}

void LimitTypedLength(QLineEdit* edit, int maxLength)
{
    edit->installEventFilter(new KeyFilterInstaller(edit, [maxLength](const Field& field, QChar typed) {
        return MaxLengthKeyFilter(field.text, field.selectionLength, typed, maxLength);
    }));
}

} // namespace KeyFilters
