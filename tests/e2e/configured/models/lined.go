package models

// Exclusion goes by the file's real name: this file is not under gen/,
// though its positions, after the line directive, say it is.
//line ../gen/claimed.go:10
type Lined struct {
	Id   uint
	Name *string `gorm:"not null"`
}
