// GormVersion: the gorm.io/gorm release a package's module builds with,
// which decides how GORM's rules read its models (GORM's schema parsing
// changed between releases; gormschema switches on the version).
//
// Plain values and pure functions: safe from any thread.

#ifndef MODELWARDEN_ANALYSIS_GORMVERSION_H_
#define MODELWARDEN_ANALYSIS_GORMVERSION_H_

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace mw::analysis {

// A release as major.minor.patch, ordered as semantic versions are.
struct GormVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;

  auto operator<=>(const GormVersion&) const = default;
  std::string String() const;  // "v1.25.6"
};

// The newest release whose schema parsing gormschema ports; a module whose
// version is unknown is judged as this one.
inline constexpr GormVersion kNewestGormVersion{1, 31, 2};

// The release of a module version as go.mod and go list write it
// ("v1.25.6", "v1.25.7-0.20240204074919-46816ad31dde", "v1.25.6+incompatible").
// A pre-release (pseudo-versions included) counts as the release it leads
// up to: a pseudo-version is a commit after the previous release, usually
// one close to the next. nullopt for anything that is not vMAJOR.MINOR.PATCH.
std::optional<GormVersion> ParseGormVersion(std::string_view text);

}  // namespace mw::analysis

#endif  // MODELWARDEN_ANALYSIS_GORMVERSION_H_
