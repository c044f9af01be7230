#include "core/Markup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace molvar {
namespace {

// Only what breaks the document is escaped: "&" that starts no reference a reader can resolve
// without a DTD, "<", the "]]>" of a text; quotes too in an attribute, only the closing mark in
// CDATA. Text that is not UTF-8 is Latin-1; controls that XML cannot hold are dropped.
TEST(MarkupText, EscapesOnlyWhatBreaksTheDocument) {
  const std::pair<std::string, std::string> rows[] = {
      {MarkupText("Tom & Jerry <trip>"), "Tom &amp; Jerry &lt;trip>"},
      {MarkupText("already &amp; &lt; &#176; &#xB0;"), "already &amp; &lt; &#176; &#xB0;"},
      {MarkupText("&nbsp; &#0; &#xD800;"), "&amp;nbsp; &amp;#0; &amp;#xD800;"},
      {MarkupText("a ]]> b"), "a ]]&gt; b"},
      {MarkupText("&; &#; &#x; &1a; & end &"), "&amp;; &amp;#; &amp;#x; &amp;1a; &amp; end &amp;"},
      {MarkupText("say \"hi\" 'x' >"), "say \"hi\" 'x' >"},
      {MarkupText(""), ""},
      {MarkupText("45\xC2\xB0N"), "45\xC2\xB0N"},           // UTF-8 kept
      {MarkupText("45\xB0N"), "45\xC2\xB0N"},               // Latin-1 degree sign converted
      {MarkupText("\xE2\x82"), "\xC3\xA2\xC2\x82"},         // truncated sequence
      {MarkupText(std::string("a\0b\x01\x1f\tc\r\n", 9)), "ab\tc\r\n"},
      {MarkupAttribute("a\"b&c"), "a&quot;b&amp;c"},
      {MarkupCdata("<b>x & y</b>"), "<b>x & y</b>"},
      {MarkupCdata("a]]>b"), "a]]]]><![CDATA[>b"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].first, rows[i].second) << "row " << i;
}

// A Latin-1 document: characters up to U+00FF as their byte, the others as references, which
// CDATA cannot hold; a text that is not UTF-8 is already 8-bit and passes byte for byte.
TEST(MarkupLatin1, ConvertsUtf8ToTheDeclaredEncoding) {
  struct Case {
    const char* what;
    std::string text;
    std::string inText, inAttribute, inCdata;
  };
  const Case cases[] = {
      {"ascii", "Ottawa & <hill>", "Ottawa &amp; &lt;hill>", "Ottawa &amp; &lt;hill>", "Ottawa & <hill>"},
      {"latin-1 letters", "Z\xC3\xBCrich \xC3\x80\xC3\xBF", "Z\xFCrich \xC0\xFF", "Z\xFCrich \xC0\xFF", "Z\xFCrich \xC0\xFF"},
      {"euro", "5 \xE2\x82\xAC", "5 &#x20AC;", "5 &#x20AC;", "5 ]]>&#x20AC;<![CDATA["},
      {"cjk run", "\xE6\x9D\xB1\xE4\xBA\xAC!", "&#x6771;&#x4EAC;!", "&#x6771;&#x4EAC;!", "]]>&#x6771;&#x4EAC;<![CDATA[!"},
      {"emoji", "\xF0\x9F\x99\x82 \xE2\x82\xAC", "&#x1F642; &#x20AC;", "&#x1F642; &#x20AC;",
       "]]>&#x1F642;<![CDATA[ ]]>&#x20AC;<![CDATA["},
      {"not utf-8", "M\xFCnster \xC3\xBC", "M\xFCnster \xC3\xBC", "M\xFCnster \xC3\xBC", "M\xFCnster \xC3\xBC"},
      {"truncated", "\xE2\x82", "\xE2\x82", "\xE2\x82", "\xE2\x82"},
      {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"quote and closing mark", "\"]]>\xE2\x82\xAC\"", "\"]]&gt;&#x20AC;\"", "&quot;]]&gt;&#x20AC;&quot;",
       "\"]]]]><![CDATA[>]]>&#x20AC;<![CDATA[\""},
      {"not an xml character", "a\xEF\xBF\xBF\xEF\xBF\xBE\x01" "b", "ab", "ab", "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkupText(c.text, MarkupEncoding::Latin1), c.inText) << c.what;
    EXPECT_EQ(MarkupAttribute(c.text, MarkupEncoding::Latin1), c.inAttribute) << c.what;
    EXPECT_EQ(MarkupCdata(c.text, MarkupEncoding::Latin1), c.inCdata) << c.what;
    std::string line = "<";
    AppendMarkupText(line, c.text, MarkupEncoding::Latin1);
    EXPECT_EQ(line, "<" + c.inText) << c.what;
    line = "<";
    AppendMarkupCdata(line, c.text, MarkupEncoding::Latin1);
    EXPECT_EQ(line, "<" + c.inCdata) << c.what;
  }
}

}  // namespace
}  // namespace molvar
