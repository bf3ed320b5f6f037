package columns

import (
	"context"
	"database/sql"
	"database/sql/driver"
	"encoding/json"
	"reflect"
	"time"

	"gorm.io/gorm/schema"
)

// Status is a column through its Value method.
type Status string

func (s Status) Value() (driver.Value, error) { return string(s), nil }

// Point is a struct column through its Value method.
type Point struct {
	X, Y float64
}

func (p Point) Value() (driver.Value, error) { return nil, nil }

// Money tells GORM its data type.
type Money int64

func (Money) GormDataType() string { return "decimal" }

// Secret serializes itself.
type Secret struct {
	Text string
}

func (s *Secret) Scan(ctx context.Context, field *schema.Field, dst reflect.Value, dbValue interface{}) error {
	return nil
}

func (s Secret) Value(ctx context.Context, field *schema.Field, dst reflect.Value, fieldValue interface{}) (interface{}, error) {
	return s.Text, nil
}

// Level is a plain named integer.
type Level int

type Profile struct {
	ID        uint
	Meta      map[string]string `gorm:"serializer:json"`
	Roles     []string          `gorm:"serializer:json"`
	Extra     json.RawMessage
	Blob      []byte
	Archive   []byte `gorm:"serializer:gob"`
	Seen      int64  `gorm:"serializer:unixtime;type:time"`
	Timeout   time.Duration
	Nick      sql.NullString
	Score     sql.NullFloat64
	Deleted   sql.NullTime
	Status    Status
	Location  Point
	Balance   Money
	Password  Secret
	Level     Level          `gorm:"default:3"`
	Settings  Settings       `gorm:"type:jsonb"`
	Handler   func()         `gorm:"-"`
	Cache     map[string]int `gorm:"-:all"`
	Computed  string         `gorm:"-:migration"`
	ReadOnly  string         `gorm:"->"`
	CreateOne string         `gorm:"<-:create"`
	Frozen    string         `gorm:"->:false;<-:create"`
	Code      string         `gorm:"COLUMN:profile_code;Size:64;NOT NULL"`
	Title     string         `gorm:"comment:a\;b;size:10"`
	Active    bool           `gorm:"default:true"`
	Ratio     float64        `gorm:"default:0.5"`
	Count     uint           `gorm:"default:0x10"`
	Name      string         `gorm:"default:'anonymous'"`
	Created   time.Time      `gorm:"default:CURRENT_TIMESTAMP()"`
	Note      *string        `gorm:"default:null"`
	A, B      string
	private   string `gorm:"column:private"` // want "field private of model Profile is unexported"
}

// Settings would be a relation, but its type setting makes it a column.
type Settings struct {
	Theme string
}

// Preference's pointers are never written as NULL (a serializer turns nil
// into a value of its own, a database default fills a value left out), and
// its NULL defaults are deliberate: an empty Email is stored as NULL, so
// that empty values do not collide in the unique index.
type Preference struct {
	ID      uint
	Theme   *Settings  `gorm:"not null;serializer:json"`
	Locale  *string    `gorm:"not null;default:'en'"`
	Token   *string    `gorm:"not null;default:gen_random_uuid()"`
	Email   string     `gorm:"unique;default:null"`
	Age     int        `gorm:"default:null"`
	Since   time.Time  `gorm:"default:null"`
	Price   float64    `gorm:"type:decimal(10,2);not null"`
	Kind    string     `gorm:"type:enum('a,b','c')"`
	Shape   string     `gorm:"type:varchar(20), check (length(shape) > 1)"`
	OwnerID uint       `gorm:"not null;index"`
	Owner   *Customer  `gorm:"foreignKey:OwnerID;constraint:OnDelete:CASCADE;<-:create"`
	Tags    []Settings `gorm:"serializer:json;not null"`
}

type Customer struct {
	ID   uint
	Name string `gorm:"size:40"`
}
