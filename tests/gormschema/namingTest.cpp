// GORM's default naming strategy and its English inflection, against
// values that gorm.io/gorm v1.31.2 (schema.NamingStrategy{}) and
// github.com/jinzhu/inflection give for the same inputs.

#include <gtest/gtest.h>

#include <string_view>

#include "gormschema/naming.h"

namespace mw::gormschema {
namespace {

// One row for the four tables below: the input and the exact text expected for it, case included.
struct Case {
  std::string_view in, want;
};

// Initialisms fold before snake-casing; the first initialism in GORM's
// list wins ("HTTPS" is "Http" then "S"); digits and underscores keep
// words together.
constexpr Case kColumnNames[] = {
    {"ID", "id"},
    {"Id", "id"},
    {"UserID", "user_id"},
    {"CompanyID", "company_id"},
    {"HTTPSServer", "http_s_server"},
    {"APIKey", "api_key"},
    {"UUIDValue", "uuid_value"},
    {"userId", "user_id"},
    {"A", "a"},
    {"a", "a"},
    {"AB", "ab"},
    {"ABc", "a_bc"},
    {"HTMLParser", "html_parser"},
    {"User_Name", "user_name"},
    {"Field1", "field1"},
    {"F1Name", "f1_name"},
    {"XMLHttp", "xml_http"},
    {"GUIDs", "guids"},
    {"UIDs", "uids"},
    {"UserUID", "user_uid"},
    {"IPAddr", "ip_addr"},
    {"ÄBC", "ÄB_c"},
    {"CreatedAt", "created_at"},
    {"uid", "uid"},
    {"MyUTF8Text", "my_utf8_text"},
    {"OAuth2Token", "o_auth2_token"},
    {"V2", "v2"},
    {"A_B", "a__b"},
    {"_Private", "_private"},
    {"X__Y", "x___y"},
    {"ABC1D", "abc1_d"},
};

// Irregular words match at the end of a longer word ("salesperson",
// "human"); the case of the end decides the case of the suffix.
constexpr Case kPlurals[] = {
    {"user", "users"},
    {"company", "companies"},
    {"person", "people"},
    {"salesperson", "salespeople"},
    {"child", "children"},
    {"status", "statuses"},
    {"bus", "buses"},
    {"box", "boxes"},
    {"quiz", "quizzes"},
    {"matrix", "matrices"},
    {"index", "indices"},
    {"vertex", "vertices"},
    {"mouse", "mice"},
    {"ox", "oxen"},
    {"oxen", "oxen"},
    {"fish", "fish"},
    {"catfish", "catfishes"},
    {"wife", "wives"},
    {"half", "halves"},
    {"hive", "hives"},
    {"city", "cities"},
    {"day", "days"},
    {"query", "queries"},
    {"tomato", "tomatoes"},
    {"analysis", "analyses"},
    {"datum", "data"},
    {"octopus", "octopi"},
    {"axis", "axes"},
    {"user_speak", "user_speaks"},
    {"human", "humen"},
    {"equipment", "equipment"},
    {"sheep", "sheep"},
    {"news", "news"},
    {"series", "series"},
    {"knife", "knives"},
    {"toy", "toys"},
    {"tools", "tools"},
    {"coupon_product", "coupon_products"},
    {"address", "addresses"},
    {"photo", "photos"},
    {"hero", "heros"},
    {"remove", "removes"},
    {"USER", "USERS"},
    {"User", "Users"},
    {"Person", "People"},
    {"PERSON", "PEOPLE"},
    {"cAt", "cAts"},
    {"matrIX", "matrices"},
    {"ÄBC", "ÄBCS"},
    {"http_s_server", "http_s_servers"},
    {"language", "languages"},
    {"e", "es"},
};

// Singular forms name the join columns of a self-referencing many2many.
constexpr Case kSingulars[] = {
    {"Friends", "Friend"},
    {"Users", "User"},
    {"Children", "Child"},
    {"People", "Person"},
    {"Statuses", "Status"},
    {"Buses", "Bus"},
    {"Boxes", "Box"},
    {"Quizzes", "Quiz"},
    {"Matrices", "Matrix"},
    {"Indices", "Index"},
    {"Mice", "Mouse"},
    {"Oxen", "Ox"},
    {"Analyses", "Analysis"},
    {"Wives", "Wife"},
    {"Halves", "Half"},
    {"Cities", "City"},
    {"Movies", "Movie"},
    {"Cookies", "Cookie"},
    {"Series", "Series"},
    {"News", "News"},
    {"Shoes", "Shoe"},
    {"Heroes", "Hero"},
    {"Crises", "Crisis"},
    {"Axes", "Axis"},
    {"Octopi", "Octopus"},
    {"Databases", "Database"},
    {"Data", "Datum"},
    {"Team", "Team"},
    {"Friend", "Friend"},
    {"Toys", "Toy"},
    {"Lives", "Life"},
    {"Knives", "Knife"},
    {"Moves", "Move"},
    {"Sexes", "Sex"},
    {"Men", "Man"},
    {"Women", "Woman"},
    {"Glasses", "Glass"},
    {"Aliases", "Alias"},
    {"Theses", "Thesis"},
    {"Fish", "Fish"},
    {"Languages", "Language"},
    {"Parents", "Parent"},
    {"Tools", "Tool"},
    {"Pets", "Pet"},
    {"Fives", "Fife"},
};

// An all-lower-case join table name stays as written.
constexpr Case kJoinTables[] = {
    {"UserSpeak", "user_speaks"},
    {"user_friends", "user_friends"},
    {"User_Friends", "user_friends"},
    {"userFriends", "user_friends"},
    {"user_languages", "user_languages"},
    {"CouponProducts", "coupon_products"},
    {"Ab", "abs"},
};

// The table also fixes odd results. A capital that ends the name gets an underscore even after
// one, so "A_B" gives "a__b", while "User_Name" keeps a single one. "ÄBC" gives "ÄB_c", where Ä
// and B keep their case.
TEST(GormNaming, ColumnName) {
  for (const Case& c : kColumnNames) {
    // All rows share this line, so the input is added to the message to tell which one failed.
    EXPECT_EQ(GormColumnName(c.in), c.want) << c.in;
  }
}

// Expected values follow the library, not a dictionary: "hero" gives "heros" and "human" gives
// "humen". Correcting them would make our table names differ from GORM's. Uncountable words match
// only as a whole, so "fish" stays but "catfish" becomes "catfishes"; a word that is already
// plural, such as "tools", stays too.
TEST(GormNaming, Plural) {
  for (const Case& c : kPlurals) {
    EXPECT_EQ(InflectPlural(c.in), c.want) << c.in;
  }
}

// Not the inverse of the plural table: "Heroes" gives "Hero", though "hero" gives "heros" there. A
// word that is already singular, such as "Team", comes back unchanged, and "Fives" gives "Fife" by
// the same ending rule that turns "Lives" into "Life".
TEST(GormNaming, Singular) {
  for (const Case& c : kSingulars) {
    EXPECT_EQ(InflectSingular(c.in), c.want) << c.in;
  }
}

// A name with a capital is snake-cased and then made plural: "UserSpeak" becomes "user_speak",
// then "user_speaks". "User_Friends" takes the same path, but its end is plural already, so only
// the case changes.
TEST(GormNaming, JoinTableName) {
  for (const Case& c : kJoinTables) {
    EXPECT_EQ(GormJoinTableName(c.in), c.want) << c.in;
  }
}

// Table names join the two steps tested above, snake case first and the plural second.
// "HTTPSServer" becomes "http_s_server" and then "http_s_servers", and both steps have a row of
// their own in the tables, so a failure here alone points to how they are combined.
TEST(GormNaming, TableName) {
  EXPECT_EQ(GormTableName("HTTPSServer"), "http_s_servers");
  EXPECT_EQ(GormTableName("CouponProduct"), "coupon_products");
  // An irregular plural must survive the combination: "Person" is lowered to "person", which gives
  // "people" and not "persons".
  EXPECT_EQ(GormTableName("Person"), "people");
}

}  // namespace
}  // namespace mw::gormschema
