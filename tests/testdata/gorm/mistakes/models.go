package mistakes

import (
	"database/sql"
	"time"

	"gorm.io/gorm"
)

// Config and Request are no models: nothing maps them, so nothing is said
// about them, although GORM could not map Config's Hosts.
type Config struct {
	Port  int
	Hosts []string
}

type Request struct {
	Name  string `json:"name"`
	Email *string `json:"email"`
}

// ---- fields GORM cannot map: schema.Parse fails

type Article struct {
	gorm.Model
	Tags []string
}

type Event struct {
	ID   uint
	Meta map[string]string
}

type Hook struct {
	ID     uint
	OnSave func()
}

type Message struct {
	ID      uint
	Payload interface{}
}

type Cart struct {
	ID    uint
	Items [2]Item
}

type Item struct {
	ID     uint
	CartID uint
}

// ---- relations GORM cannot resolve

type Invoice struct {
	ID     uint
	Client Client
}

type Client struct {
	ID   uint
	Name string
}

type Ticket struct {
	ID    uint
	Owner Client `gorm:"foreignKey:OwnerUID"`
}

type Badge struct {
	ID       uint
	ClientID uint
	Client   Client `gorm:"references:Code"`
}

type Comment struct {
	ID    uint
	Notes []Note `gorm:"polymorphic:Target"`
}

type Note struct {
	ID       uint
	TargetID uint
	Text     string
}

type Group struct {
	ID      uint
	Clients []Client `gorm:"many2many:group_clients;foreignKey:Slug"`
}

// ---- values GORM cannot read

type Counter struct {
	ID    uint
	Value int `gorm:"default:abc"`
}

type Document struct {
	ID   uint
	Body string `gorm:"serializer:yaml"`
}

type Folder struct {
	ID    uint
	Files []File `gorm:"embedded"`
}

type File struct {
	Name string
}

// ---- settings GORM reads otherwise than written

type Account struct {
	ID       uint
	Email    string `gorm:"uniqueIndex,size:191"`
	Name     string `gorm:"size:100,not null"`
	Login    string `gorm:"unique_index"`
	Serial   int    `gorm:"AUTO_INCREMENT"`
	Nick     string `gorm:"uniqe"`
	Code     string `gorm:"size: 255"`
	Temp     string `gorm:"-:migrate"`
	Legacy   string `sql:"type:varchar(100)"`
	Spaced   string `gorm: "size:10"`
	Twice    string `gorm:"size:10" gorm:"not null"`
	Writable string `gorm:"<-:craete"`
	secret   string `gorm:"column:secret"`
}

type Profile struct {
	ID       uint
	Age      int            `gorm:"default:null"`
	Nickname *string        `gorm:"not null"`
	Phone    sql.NullString `gorm:"not null"`
	Since    time.Time      `gorm:"default:null"`
}

// ---- keys and constraints

type Coupon struct {
	ID uint
}

type Order struct {
	ID       uint
	CouponID string
	Coupon   Coupon
}

type Employer struct {
	ID uint
}

type Employee struct {
	ID         uint
	EmployerID uint
	Employer   Employer `gorm:"constraint:OnDelete:SET NULL"`
}

type Shelf struct {
	ID      uint
	StoreID uint `gorm:"constraint:OnDelete:CASCADE"`
	Store   Store
}

type Store struct {
	ID     uint
	Shelfs []Shelf
}

type Author struct {
	ID    uint
	Books []Book `gorm:"constraint:OnDelete:CASCADE;OnUpdate:CASCADE"`
}

type Book struct {
	ID       uint
	AuthorID uint
	Author   Author `gorm:"constraint:OnDelete:CASCADE"`
}

type Player struct {
	ID    uint
	Teams []Team `gorm:"many2many:player_teams;constraint:OnDelete:SET NULL"`
}

type Team struct {
	ID uint
}

type hidden struct {
	ID uint
}

type Wrapped struct {
	hidden
	Name string
}
