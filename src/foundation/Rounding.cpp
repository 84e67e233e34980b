#include "foundation/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace korvel {

namespace {

// Rounds by the decimal digits of the value: exact for halves such as 2.675.
double roundByDigits(double value, int decimals)
{
    // The shortest decimal text that reads back as this double is the value the user typed.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    const bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    std::string digits = s.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // value = 0.d1d2d3… × 10^(exponent+1); keep the digits left of position point+decimals.
    const int point = exponent + 1;
    const int keep = point + decimals;
    if (keep < 0)
        return negative ? -0.0 : 0.0;
    if (keep >= static_cast<int>(digits.size()))
        return value;
    std::string kept = digits.substr(0, keep);
    const std::string rest = digits.substr(keep);
    bool roundUp = false;
    if (rest[0] > '5') {
        roundUp = true;
    } else if (rest[0] == '5') {
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        const int last = kept.empty() ? 0 : kept.back() - '0';
        roundUp = !exactHalf || (last % 2 == 1);
    }
    int shift = point;
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            ++shift;
        }
    }
    if (kept.empty())
        return negative ? -0.0 : 0.0;
    const std::string text = "0." + kept + "e" + std::to_string(shift);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return negative ? -out : out;
}

} // namespace

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // Most values lie nowhere near a half: then the scaled value rounds the same way whatever its
    // binary noise, and k / 10^d is the double nearest to the decimal result. The SQL round()
    // runs this for every row, so the digit-by-digit way is kept for the values that need it.
    if (decimals >= 0 && decimals <= 8) {
        static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        const double p = kPowers[decimals];
        const double scaled = value * p;
        // The binary noise of scaled is a few units in its last place (2.2e-16 of it at most).
        const double noise = std::max(1e-6, std::fabs(scaled) * 1e-15);
        if (noise < 0.25) {
            const double fraction = scaled - std::floor(scaled);
            if (std::fabs(fraction - 0.5) > noise)
                return std::round(scaled) / p;
        }
    }
    return roundByDigits(value, decimals);
}

long long AmountCents(double v) { return std::llround(RoundAmount(v) * 100.0); }
long long QuantityUnits(double v) { return std::llround(RoundQuantity(v) * 10000.0); }

QString ShortestNumberText(double value)
{
    char buf[400];
    const double a = std::fabs(value);
    // Fixed notation reads best for amounts; beyond this band it would run to hundreds of digits.
    const bool fixed = a == 0 || (a >= 1e-6 && a < 1e21);
    const auto res = fixed ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof buf, value);
    if (res.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QString FormatGrouped(double value, int decimals, int width)
{
    const bool quantity = decimals > 2;
    const long long units = quantity ? QuantityUnits(value) : AmountCents(value);
    const long long scale = quantity ? 10000 : 100;
    const unsigned long long whole = static_cast<unsigned long long>(units < 0 ? -units : units);
    QString digits = QString::number(whole / scale);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    const QString text = (units < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char('.')
        + QStringLiteral("%1").arg(whole % scale, quantity ? 4 : 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(text, width);
}

} // namespace korvel
