package embedded

import (
	"time"

	orm "gorm.io/gorm"
)

// Base is a custom base model: its ID is the primary key of every model
// that embeds it, because it says so.
type Base struct {
	ID        uint `gorm:"primaryKey"`
	CreatedAt time.Time
	UpdatedAt time.Time
}

// Audit brings two columns and a relation of its own.
type Audit struct {
	CreatedByID uint
	CreatedBy   *Person
	Note        string
}

// Timestamps has an ID without a primaryKey setting: it is the primary key
// only where nothing else is.
type Timestamps struct {
	ID        uint
	CreatedAt time.Time
}

// base is unexported: GORM skips an embedded field of this type.
type base struct {
	ID   uint
	Kind string
}

type Person struct {
	orm.Model // gorm.Model under another local name
	Name      string
}

type Article struct {
	Base
	Audit
	Title string
}

type Shipment struct {
	*Base
	Sender   Contact `gorm:"embedded;embeddedPrefix:sender_"`
	Receiver Contact `gorm:"embedded;embeddedPrefix:receiver_"`
	Sent     time.Time
}

type Contact struct {
	Name  string
	Email string `gorm:"size:200"`
}

// Note has its own ID next to the embedded one: the shorter path wins.
type Note struct {
	Timestamps
	ID   uint `gorm:"primaryKey"`
	Text string
}

type Draft struct {
	Timestamps
	Text string
}

type Hidden struct {
	base
	Title string
}

// Nested embeds a base that embeds another.
type Nested struct {
	Outer
	Value int
}

type Outer struct {
	Base
	Label string
}

// Stamp embeds time.Time, which is a column, not a base.
type Stamp struct {
	ID uint
	time.Time
}

// Wrapper embeds a base through a tag on a named field.
type Wrapper struct {
	ID    uint
	Inner Timestamps `gorm:"embedded"`
}
