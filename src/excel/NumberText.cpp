/*
 * Accepts a text as a number only when it is a plain decimal and the double read from it writes
 * back as the same digits. The shape is checked by hand, trailing fraction zeros are trimmed to a
 * canonical form, that form is read with from_chars and written back with to_chars in fixed
 * notation for the comparison.
 */
#include "excel/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace korvel::excel {

std::optional<double> TextAsNumber(QStringView text)
{
    // Shape: -?(0|[1-9][0-9]*)(\.[0-9]+)?
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    const qsizetype intLen = i - intStart;
    // Leading zeros such as "007" are refused, while "0" and "0.5" pass.
    if (intLen == 0 || (intLen > 1 && text[intStart] == u'0'))
        return std::nullopt;
    qsizetype end = n;
    if (i < n) {
        if (text[i] != u'.')
            return std::nullopt;
        const qsizetype fracStart = ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == fracStart || i != n)
            return std::nullopt;
        // Trailing fraction zeros carry no value.
        while (end > fracStart && text[end - 1] == u'0')
            --end;
        if (end == fracStart)
            --end; // the point itself
    }
    // For "-3.50", end stops after the "5", so canonical is "-3.5"; "2.00" becomes "2".
    const std::string canonical = text.first(end).toLatin1().toStdString();
    double value = 0;
    const auto res = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (res.ec != std::errc() || res.ptr != canonical.data() + canonical.size() || !std::isfinite(value))
        return std::nullopt;
    // Too many digits for a double: the number would not read back as the same text.
    char buf[400];
    const auto out = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (out.ec != std::errc() || std::string_view(buf, size_t(out.ptr - buf)) != canonical)
        return std::nullopt;
    return value;
}

} // namespace korvel::excel
