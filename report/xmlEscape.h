// XML text for the Checkstyle and JUnit reports.
//
// XML 1.0 can hold neither most control characters nor U+FFFE and U+FFFF,
// not even as character references, and a parser turns a line break or tab
// inside an attribute into a space and every carriage return into a line
// feed. So: the five special characters become their entities; inside
// attributes tab, line feed and carriage return become character
// references, inside text only the carriage return does; every character
// that XML cannot hold, and every byte that is not valid UTF-8, becomes
// U+FFFD (as Go's encoding/xml writes them). Nothing else changes.
//
// Plain functions; safe from any thread.

#ifndef MODELWARDEN_REPORT_XMLESCAPE_H_
#define MODELWARDEN_REPORT_XMLESCAPE_H_

#include <string>
#include <string_view>

namespace mw::report {

// Appends s as the value of an attribute written between double quotes.
void AppendXmlAttribute(std::string* out, std::string_view s);

// Appends s as character data between tags.
void AppendXmlText(std::string* out, std::string_view s);

// The first line of every XML report.
inline constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_XMLESCAPE_H_
