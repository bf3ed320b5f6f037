// FieldIndex: a schema's fields by name, searched in a short list and
// hashed once the list grows long; both ways must agree, also after a
// slot is replaced and after Freeze copies the keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gormschema/schema.h"

namespace mw::gormschema {
namespace {

TEST(FieldIndex, ShortAndLongListsAgree) {
  for (int count : {3, 24, 25, 60}) {
    SCOPED_TRACE(count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("F" + std::to_string(i));
    std::vector<GormField> fields(count + 1);
    FieldIndex index;
    for (int i = 0; i < count; ++i) index.Put(names[i], &fields[i]);
    // A slot read and replaced in one look-up, and a Put over a key.
    GormField*& slot = index.Slot(names[0]);
    EXPECT_EQ(slot, &fields[0]);
    slot = &fields[count];
    index.Put(names[count - 1], &fields[count]);
    // The names may change once the keys are frozen.
    index.Freeze();
    for (std::string& name : names) name.assign(name.size(), '?');
    for (int i = 0; i < count; ++i) {
      const std::string key = "F" + std::to_string(i);
      GormField* want =
          (i == 0 || i == count - 1) ? &fields[count] : &fields[i];
      EXPECT_EQ(index.Find(key), want) << key;
    }
    EXPECT_EQ(index.Find("F"), nullptr);
    EXPECT_EQ(index.Find("F" + std::to_string(count)), nullptr);
  }
}

}  // namespace
}  // namespace mw::gormschema
