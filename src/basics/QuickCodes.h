#pragma once
// Quick-selection codes: the pinyin initial (py) and the first wubi key (wb) of each character
// of a name, so that records can be picked by typing a few letters ("北京" → "bj").
#include <QString>

namespace korvel {

// The code of `count` characters of text starting at character `first` (1-based; first ≤ 0
// counts as 1; count ≤ 0 or beyond the end means the rest). Single-byte characters give
// themselves in lower case.
QString PinyinCode(const QString& text, int first = 1, int count = 0);
QString WubiCode(const QString& text, int first = 1, int count = 0);

// The codes as each kind of record stores them.
// Accounts: 6 characters; a name beginning with 银行 is "yh" + the initials of characters 3–6.
QString AccountPinyinCode(const QString& name);
QString AccountWubiCode(const QString& name);
// Auxiliary accounts: 8 characters.
QString AuxPinyinCode(const QString& name);
QString AuxWubiCode(const QString& name);
// Summary phrases: 6 characters.
QString PhrasePinyinCode(const QString& phrase);
QString PhraseWubiCode(const QString& phrase);
// Account-set names in the registry: 8 characters.
QString AccountSetPinyinCode(const QString& name);
QString AccountSetWubiCode(const QString& name);

// The initial of a GBK code value (lead byte × 256 + trail byte) inside GB2312 level 1, whose
// characters are in pinyin order; 0 for any other code value, GBK extensions between the
// level-1 lead bytes included.
char Level1PinyinInitial(unsigned gbkCode);

} // namespace korvel
