package models

// Excluded by the module's modelwarden.toml.
type Generated struct {
	Name *string `gorm:"not null"`
}
