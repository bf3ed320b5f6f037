package models

// Excluded by "**/*_mock.go".
type MockUser struct {
	Name *string `gorm:"not null"`
}
