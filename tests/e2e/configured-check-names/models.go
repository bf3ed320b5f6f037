package models

type User struct {
	ID uint
	// Turned off in modelwarden.toml: no finding.
	Email string `gorm:"uniqueIndex,size:191"`
	// Silenced by its check's name.
	Nick *string `gorm:"not null"` //modelwarden:ignore not-null-nullable filled by a trigger
	// A check's name silences that check only: the sql tag is still reported.
	Bio *string `gorm:"not null" sql:"type:text"` //modelwarden:ignore not-null-nullable filled by a trigger
	// A misspelt check name silences nothing.
	Note *string `gorm:"not null"` //modelwarden:ignore not-null-nulable filled by a trigger
	// The analyzer's name still silences all of its findings.
	Old string `gorm:"unique_index" sql:"size:64"` //modelwarden:ignore GormNullSafety migrated later
}
