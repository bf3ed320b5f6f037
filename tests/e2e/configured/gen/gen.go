// Package gen is excluded as a whole by "gen".
package gen

type Generated struct {
	Name *string `gorm:"not null"`
}
