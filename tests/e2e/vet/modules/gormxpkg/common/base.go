// Package common holds what the models embed. It imports nothing but
// builtin types, so that go vet needs no compiled standard library.
package common

// Stamp stands for a time stamp column.
type Stamp int64

// Base gives a model its key and stamps; it is embedded, never migrated.
type Base struct {
	ID        uint `gorm:"primaryKey"`
	CreatedAt Stamp
}

// Keyless embeds no key at all.
type Keyless struct {
	Note string
}
