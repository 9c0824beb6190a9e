//===- tests/app/ini_file_test.cpp - The settings file's INI dialect ------===//
//
// The one INI dialect of the settings file, on every system (the Windows
// build runs these under Wine): quotes, a leading "@", comments, lists, a
// byte order mark, CRLF, a key given twice, and what is no INI file at all.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings/ini_file.h"

namespace {

using Form = IniValue::Form;

// Each row is a whole settings file held in a string, which CIniFile::Parse reads and
// CIniFile::Value then answers for a single key. The answer's form is checked first, and it
// decides what else counts: the text for a plain value, the text and the items for a list, nothing
// more for an absent or typed one. A second table holds input that Parse must refuse outright,
// before any key can be asked for.
struct TestCase {
  const char* name;
  std::string file;
  // Section and key joined by a slash, in lower case: "proxy/host" also finds Host under [Proxy].
  const char* key;
  bool list; // read as a key that takes a list
  // Rows that expect Absent or Typed end here and leave the two fields below at their defaults,
  // which the loop does not compare.
  Form form;
  // For a list this is the items joined by a comma and a blank, quotes gone: x ,y,"z,w" gives "x,
  // y, z,w", from which the three items can no longer be told.
  std::string text = {};
  std::vector<std::string> items = {};
};

TEST(IniFileTest, ValuesReadAsTheDialectSays) {
  // The list flag matters for a value without a comma: k=x is Text when read as one value and a
  // List of one when read as a list. An unquoted comma gives a List even where one value was asked
  // for, so a caller can notice it: "1, 2" comes back as two items. An unclosed quote stays in the
  // text and still keeps its comma from splitting.
  const TestCase cases[] = {
      {"a plain value, blanks around it dropped", "[a]\nk =  v w  \n", "a/k", false, Form::Text,
       "v w"},
      {"quotes keep ; , and blanks", "[a]\nk=\" x;y,z \"\n", "a/k", false, Form::Text, " x;y,z "},
      {"quotes keep a leading @", "[proxy]\npassword=\"@s;cr,t\"\n", "proxy/password", false,
       Form::Text, "@s;cr,t"},
      {"quotes keep a doubled @", "[a]\nk=\"@@x\"\n", "a/k", false, Form::Text, "@@x"},
      {"no escapes in quotes", "[a]\nk=\"C:\\certs\\ca.pem\"\n", "a/k", false, Form::Text,
       "C:\\certs\\ca.pem"},
      {"an unquoted leading @ is typed", "[a]\nk=@ByteArray(x)\n", "a/k", false, Form::Typed},
      {"an @ inside is text", "[a]\nk=a@b\n", "a/k", false, Form::Text, "a@b"},
      {"; inside a line is text", "[a]\nk=x ; y\n", "a/k", false, Form::Text, "x ; y"},
      {"# inside a line is text", "[a]\nk=x#y\n", "a/k", false, Form::Text, "x#y"},
      {"; first on a line is a comment", "[a]\n; k=1\n  ;k=2\n", "a/k", false, Form::Absent},
      {"# first on a line is a comment", "[a]\n#k=1\n\t# k=2\n", "a/k", false, Form::Absent},
      {"a comment between section and key", "[a]\n; note\nk=1\n", "a/k", false, Form::Text, "1"},
      {"an empty value is absent", "[a]\nk=\n", "a/k", false, Form::Absent},
      {"empty quotes are absent", "[a]\nk=\"\"\n", "a/k", false, Form::Absent},
      {"a missing key", "[a]\nj=1\n", "a/k", false, Form::Absent},
      {"a key in another section", "[b]\nk=1\n", "a/k", false, Form::Absent},
      {"a key above every section belongs to none", "k=1\n[a]\n", "a/k", false, Form::Absent},
      {"a key given twice takes its last value", "[a]\nk=1\nk=2\n", "a/k", false, Form::Text, "2"},
      {"a section given twice adds its keys", "[a]\nk=1\n[b]\n[a]\nk=3\n", "a/k", false,
       Form::Text, "3"},
      {"names without regard to case", "[Proxy]\nHost=p\n", "proxy/host", false, Form::Text, "p"},
      {"a line without = is left alone", "[a]\nnonsense\nk=1\n", "a/k", false, Form::Text, "1"},
      {"a section without ] is left alone", "[a]\n[b\nk=1\n", "a/k", false, Form::Text, "1"},
      {"a key without a name is left alone", "[a]\n=0\nk=1\n", "a/k", false, Form::Text, "1"},
      {"a value holding = ", "[a]\nk=x=y\n", "a/k", false, Form::Text, "x=y"},
      {"a byte order mark", "\xEF\xBB\xBF[a]\nk=1\n", "a/k", false, Form::Text, "1"},
      {"CRLF line ends", "[a]\r\nk=1\r\nj=2\r\n", "a/k", false, Form::Text, "1"},
      {"no line end at the end", "[a]\nk=1", "a/k", false, Form::Text, "1"},
      {"UTF-8 text", "[hello]\nuser=\xE5\xA4\xAA\xE9\x83\x8E\n", "hello/user", false, Form::Text,
       "\xE5\xA4\xAA\xE9\x83\x8E"},
      {"an unquoted comma in a key of one value", "[a]\nk=1, 2\n", "a/k", false, Form::List,
       "1, 2", {"1", "2"}},
      {"a list", "[a]\nk= x ,y,\"z,w\"\n", "a/k", true, Form::List, "x, y, z,w", {"x", "y", "z,w"}},
      {"a list of one", "[a]\nk=x\n", "a/k", true, Form::List, "x", {"x"}},
      {"a list with an empty item", "[a]\nk=x,,y\n", "a/k", true, Form::List, "x, , y",
       {"x", "", "y"}},
      {"a list with a typed item", "[a]\nk=x, @y\n", "a/k", true, Form::Typed},
      {"a list with a quoted @ item", "[a]\nk=x, \"@y\"\n", "a/k", true, Form::List, "x, @y",
       {"x", "@y"}},
      {"an unclosed quote runs to the line's end", "[a]\nk=\"x,y\n", "a/k", false, Form::Text,
       "\"x,y"},
      {"a CRLF list", "[a]\r\nk=x, y\r\n", "a/k", true, Form::List, "x, y", {"x", "y"}},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<CIniFile> file = CIniFile::Parse(c.file);
    // An assertion rather than an expectation, because the next line dereferences the optional; a
    // row that fails here ends the whole test.
    ASSERT_TRUE(file.has_value());
    const IniValue value = file->Value(c.key, c.list);
    EXPECT_EQ(value.form, c.form);
    // Text is compared only for the forms that carry a value, so what it holds for an absent or
    // typed one is left open.
    if (c.form == Form::Text || c.form == Form::List) {
      EXPECT_EQ(value.text, c.text);
    }
    if (c.form == Form::List) {
      EXPECT_EQ(value.items, c.items);
    }
  }
}

TEST(IniFileTest, WhatIsNoIniFileIsNotReadAtAll) {
  struct NotIni {
    const char* name;
    std::string file;
  };
  // The NUL row gives its length of 9, since a string built from the bare literal would stop
  // before the NUL. The others break UTF-8 in different ways: \x91 cannot begin a character,
  // \xE5\xA4 lacks its third byte, \xC0\xAF spends two bytes on a slash, and \xED\xA0\x80 would be
  // U+D800.
  const NotIni cases[] = {
      {"a NUL", std::string("[a]\nk=1\0\n", 9)},
      {"Shift_JIS rather than UTF-8", "[hello]\nuser=\x91\xBE\x98\x59\n"},
      {"a cut UTF-8 sequence", "[hello]\nuser=\xE5\xA4\n"},
      {"an overlong UTF-8 sequence", "[a]\nk=\xC0\xAF\n"},
      {"a UTF-8 surrogate", "[a]\nk=\xED\xA0\x80\n"},
  };
  for (const NotIni& c : cases) {
    SCOPED_TRACE(c.name);
    // One bad byte in a value refuses the whole file, not just its line or key.
    EXPECT_FALSE(CIniFile::Parse(c.file).has_value());
  }
  // A file without any settings is still an INI file: nothing at all, a lone byte order mark, or
  // only blank lines and comments must parse, so that an empty file stays distinct from an
  // unreadable one.
  EXPECT_TRUE(CIniFile::Parse("").has_value());
  EXPECT_TRUE(CIniFile::Parse("\xEF\xBB\xBF").has_value());
  EXPECT_TRUE(CIniFile::Parse("\n\r\n  \n; only comments\n").has_value());
}

} // namespace
