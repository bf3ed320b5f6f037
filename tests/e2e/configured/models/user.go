package models

// User: each directive silences the analyzer it names on its declaration,
// and a silenced field does not hide the next one's problem.
type User struct {
	Id uint
	//modelwarden:ignore GormNullSafety the column is filled by a trigger
	Email *string `gorm:"not null"`
	Phone *string `gorm:"not null"` //modelwarden:ignore GormNullSafety,GormRelationsCheck kept as the old schema has it
	Note  *string `gorm:"not null"` //modelwarden:ignore GormRelationsCheck names the other analyzer
}

// A block comment is no directive.
type Contact struct {
	Id  uint
	Fax *string `gorm:"not null"` /* modelwarden:ignore GormNullSafety not a directive */
}

//modelwarden:ignore GormRelationsCheck a form, not a table
type Form struct {
	Id      uint
	Company Company
	Owner   *string `gorm:"not null"`
}

type Company struct {
	Id uint
	// Typos never silence anything: each of these is reported.
	A *string `gorm:"not null"` //modelwarden:ignore GormNullSafty typo
	B *string `gorm:"not null"` //modelwarden:ignore GormNullSafety
	C *string `gorm:"not null"` //modelwarden:ignore GormNullSafety, GormRelationsCheck spaced list
}

//modelwarden:ignore GormNullSafety a blank line follows

type Orphan struct {
	Id uint
}
