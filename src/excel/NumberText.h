#pragma once
// How texts of workbooks become numbers (numbers become text by ShortestNumberText).
#include <QString>
#include <QStringView>
#include <optional>

namespace korvel::excel {

// The value of a text that can be stored as a number without losing anything the text says:
// plain decimals such as "12", "-3", "12.5", "56000.50" (trailing fraction zeros are only
// display). Texts such as "0012", "+5", "1e5", " 5" or an 18-digit identity number stay text,
// because a number cell would drop their zeros, their form or their digits.
std::optional<double> TextAsNumber(QStringView text);

} // namespace korvel::excel
