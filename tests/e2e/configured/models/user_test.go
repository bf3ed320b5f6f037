package models

// In the test variant, which shares user.go, the same findings are silenced;
// the test file's own are reported.
type Fixture struct {
	Id   uint
	Seed *int `gorm:"not null"`
}
