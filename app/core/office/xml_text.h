#pragma once

// Text written into the XML parts of Word and Excel files (document bodies, shared strings,
// cached cell values, properties). XML 1.0 cannot hold every character a user can paste or a
// bank export can carry: a control character in one text makes Word or Excel refuse the whole
// file. These functions drop what XML 1.0 cannot hold, so a file reported as written also opens:
//
//   - control characters U+0000 to U+001F other than tab, line feed and carriage return;
//   - U+FFFE and U+FFFF;
//   - surrogates that are not part of a pair (a pair, such as an emoji, stays).
//
//   office::xmlText(u"R&D <Ltd>\u0007")           == "R&amp;D &lt;Ltd&gt;"
//   office::xmlText(u"O'Brien \"Ltd\"")           == "O&apos;Brien &quot;Ltd&quot;"
//   office::xmlText(u"O'Brien", Apostrophe::Numeric) == "O&#39;Brien"
//   office::xmlSafe(u"a\u0001b & c")              == "ab & c"   // for writers that escape themselves
//
// Numbers written into a part as text (a cell's cached value) take the shortest form that reads
// back as the same double, with ".0" on a whole number:
//
//   office::xmlNumber(1500)   == "1500.0"
//   office::xmlNumber(123.45) == "123.45"
//   office::xmlNumber(1e21)   == "1e+21"    // exponent form from 1e21 and below 1e-6

#include <QString>
#include <QStringView>

namespace office {

// How "'" is written: both forms mean the same to every XML reader; a file format or a
// template may expect one.
enum class Apostrophe { Named /* &apos; */, Numeric /* &#39; */ };

// The text without the characters XML 1.0 cannot hold, otherwise unchanged (no escaping).
QString xmlSafe(QStringView text);

// xmlSafe(), then "&", "<", ">", the double quote and "'" escaped: usable as element content and
// as an attribute value in either kind of quotes.
QString xmlText(QStringView text, Apostrophe apostrophe = Apostrophe::Named);

// The shortest decimal text that reads back as the same double: plain digits with ".0" on a
// whole number from 1e-6 up to 1e21, exponent form ("1e+21", "1.5e-7") beyond; "NaN",
// "Infinity" and "-Infinity" for the values that are no number.
QByteArray xmlNumber(double value);

} // namespace office
