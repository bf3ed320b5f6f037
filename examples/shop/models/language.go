package models

// Language is shared by many users through the join table user_languages.
// Mistake: neither side says what happens to the join rows on delete (no
// constraint:OnDelete).
type Language struct {
	Id    uint
	Code  string `gorm:"size:8"`
	Users []User `gorm:"many2many:user_languages"`
}
