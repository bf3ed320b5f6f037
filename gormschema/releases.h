// The gorm.io/gorm releases whose schema parsing changed what schema.Parse
// accepts, rejects or resolves, as far as the port follows it. Each switch
// is the first release with the new behaviour; the parser (schema.h) is
// given the release a package builds with and asks `AtLeast`. Releases
// v1.24.0 to v1.31.2 were compared; before v1.24.0 the port reads models
// as v1.24.0 does.

#ifndef MODELWARDEN_GORMSCHEMA_RELEASES_H_
#define MODELWARDEN_GORMSCHEMA_RELEASES_H_

#include "analysis/gormVersion.h"

namespace mw::gormschema::release {

using analysis::GormVersion;

// v1.25.0: guessRelation looks for a relation's keys beside it in its
// embedded struct first (LookUpFieldByBindName); before, in the whole
// model only.
inline constexpr GormVersion kEmbeddedKeysFirst{1, 25, 0};
// v1.25.0: of several primary keys, the auto-increment one is the
// prioritized primary field; before, none was.
inline constexpr GormVersion kAutoIncrementPrioritized{1, 25, 0};
// v1.25.0: a polymorphic relation on a model without a primary key is an
// error; before, GORM dereferenced nil and panicked.
inline constexpr GormVersion kPolymorphicKeyError{1, 25, 0};
// v1.25.6: polymorphicType and polymorphicId name the polymorphic fields,
// and `polymorphic` with an empty value (or both of them) makes a relation
// polymorphic; before, only a non-empty `polymorphic` did.
inline constexpr GormVersion kPolymorphicTypeAndId{1, 25, 6};
// v1.25.11: a field with a GORM data type of its own (a `type:` that is
// empty, say) is no relation; before, every field without a data type was
// parsed as one.
inline constexpr GormVersion kRelationNeedsNoGormType{1, 25, 11};
// v1.30.0: a related model's error is wrapped as "failed to parse field:
// F, error: ..."; before, it was passed on as it was.
inline constexpr GormVersion kWrappedRelatedErrors{1, 30, 0};
// v1.31.1: LookUpField also finds a field by the column its name would
// have, so foreignKey and references match any spelling with the same
// snake_case form ("UserId", "user_id" for UserID).
inline constexpr GormVersion kColumnNameLookUp{1, 31, 1};
// v1.31.1: ParseTagSetting turns `\"` in a value into `"`, and keeps a
// backslash that ends the tag; before, `\"` stayed as written and such a
// backslash made it index past its list and panic.
inline constexpr GormVersion kTagEscapes{1, 31, 1};

}  // namespace mw::gormschema::release

#endif  // MODELWARDEN_GORMSCHEMA_RELEASES_H_
