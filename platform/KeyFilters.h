#pragma once
// Keystroke filters of the numeric entry fields. Each decides, from the field's text before the
// key and the typed character, whether the character goes in, goes in as another character or is
// dropped. They judge typed characters only: text set by the program or pasted is not filtered.
// A typed character replaces the field's selection, so an installed filter judges it against the
// text without the selected part: "-" typed over a whole "-29,5" starts a new negative number.
// In an address a key over a selection inside the text takes the selection's place and is judged by
// the part it lands in: "5" over the "20" of "10.20.300" gives "10.5.300".
#include <QChar>
#include <QString>

class QLineEdit;

namespace KeyFilters {

struct Decision
{
    enum Kind { Pass, Replace, Drop, AppendDotThenPass };
    Kind kind = Pass;
    QChar replacement; // for Replace

    static Decision Passed() { return {Pass, {}}; }
    static Decision Dropped() { return {Drop, {}}; }
    static Decision ReplacedBy(QChar c) { return {Replace, c}; }
    bool operator==(const Decision&) const = default;
};

inline constexpr QChar backspace = QChar(0x08);

// Digits and Backspace.
Decision DigitsKeyFilter(QChar typed);
// Digits, Backspace, and "." or "," as the one decimal separator.
Decision UnsignedDecimalKeyFilter(const QString& text, QChar typed, QChar separator);
// The same as UnsignedDecimalKeyFilter: the interval filter's value fields.
Decision DecimalKeyFilter(const QString& text, QChar typed, QChar separator);
// UnsignedDecimalKeyFilter plus one "-" anywhere.
Decision SignedDecimalKeyFilter(const QString& text, QChar typed, QChar separator);
// Dotted IPv4 address; caret is the caret position, or the selection start when text is selected.
Decision IpKeyFilter(const QString& text, int caret, QChar typed);
// A character goes in while the text, less what it replaces (the selection), is shorter than maxLength.
Decision MaxLengthKeyFilter(const QString& text, int selectedLength, QChar typed, int maxLength);

enum class Filter { Digits, UnsignedDecimal, Decimal, SignedDecimal, Ip };

// What a typed key meets in a field. With nothing selected, selectionStart is the caret.
struct Field
{
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;

    // The text a typed character is judged against: the one it leaves of the field's text.
    QString Unselected() const { return QString(text).remove(selectionStart, selectionLength); }
};

// The filter's decision on a key typed into the field, as the installed filter makes it.
Decision Decide(Filter filter, const Field& field, QChar typed, QChar separator);

// Applies the filter to the characters typed into the field, from now on.
void Install(QLineEdit* edit, Filter filter, QChar separator);
// At most maxLength characters can be typed into the field. Unlike the field's own limit, text the
// program sets or the user pastes may be longer: a name read from the instrument shows whole.
void LimitTypedLength(QLineEdit* edit, int maxLength);

} // namespace KeyFilters
