package relations

import (
	"time"

	"gorm.io/gorm"
)

// Company has many users through User.CompanyID, GORM's default key.
type Company struct {
	ID    uint
	Name  string
	Users []User
}

type User struct {
	gorm.Model
	Name      string
	CompanyID uint
	Company   Company // belongs to: User.CompanyID
	Profile   Profile // has one: Profile.UserID, guessed before belongs to
	ProfileID uint
	// has many through a key named in the tag
	CreditCards []CreditCard `gorm:"foreignKey:OwnerRef"`
	ManagerID   *uint
	Manager     *User       // belongs to itself
	Reports     []User      `gorm:"foreignkey:ManagerID"` // tag keys in any case
	Languages   []*Language `gorm:"many2many:user_languages;"`
	Friends     []*User     `gorm:"many2many:user_friends"`
	Addresses   []Address   `gorm:"polymorphic:Owner;polymorphicValue:user"`
	Birthday    *time.Time
}

type Profile struct {
	ID     uint
	UserID uint
	Bio    string
}

type CreditCard struct {
	ID       uint
	Number   string
	OwnerRef uint
}

// Language's primary key is its code; both sides name the join table.
type Language struct {
	Code  string `gorm:"primaryKey"`
	Name  string
	Users []*User `gorm:"many2many:user_languages"`
}

type Address struct {
	ID        uint
	OwnerID   uint
	OwnerType string
	Line      string
}

// Pet has one polymorphic address; its value is the table name.
type Pet struct {
	ID      uint
	Name    string
	Address Address `gorm:"polymorphic:Owner"`
}

// Post names its author key and its join table's columns.
type Post struct {
	ID        uint
	Title     string
	AuthorRef uint
	Author    User  `gorm:"foreignKey:AuthorRef"`
	Tags      []Tag `gorm:"many2many:post_tags;joinForeignKey:PostRef;joinReferences:TagRef"`
}

type Tag struct {
	ID   uint
	Name string
}

// Team's members refer to its code, not its ID.
type Team struct {
	ID      uint
	Code    string   `gorm:"uniqueIndex;size:20"`
	Members []Member `gorm:"foreignKey:TeamCode;references:Code"`
}

type Member struct {
	ID       uint
	TeamCode string `gorm:"size:20"`
}

// Order belongs to a customer by name.
type Order struct {
	ID           uint
	CustomerName string   `gorm:"size:100"`
	Customer     Customer `gorm:"foreignKey:CustomerName;references:Name"`
}

type Customer struct {
	ID   uint
	Name string `gorm:"uniqueIndex;size:100"`
}

// Book's join table refers to keys other than the primary ones.
type Book struct {
	ID      uint
	Code    string   `gorm:"uniqueIndex;size:32"`
	Writers []Writer `gorm:"many2many:book_writers;foreignKey:Code;references:Handle"`
}

type Writer struct {
	ID     uint
	Handle string `gorm:"uniqueIndex;size:32"`
}

// Session's key is spelled UserId, in a column of another name; GORM also
// looks for that spelling.
type Session struct {
	ID     uint
	UserId uint `gorm:"column:session_user"`
	User   User
}

// Device asks for belongs to first.
type Device struct {
	ID      uint
	OwnerID uint
	Owner   *User `gorm:"belongsTo:true"`
}

// Category is a tree: children and parent in one table.
type Category struct {
	ID       uint
	ParentID *uint
	Parent   *Category
	Children []Category `gorm:"foreignKey:ParentID"`
}

// Legacy maps to a table of its own naming; its polymorphic value is that
// name.
type Legacy struct {
	ID      uint
	Address Address `gorm:"polymorphic:Owner"`
}

func (Legacy) TableName() string { return "legacy_things" }

// Account's key field is a pointer to the key type.
type Account struct {
	ID     uint
	UserID *uint
	User   *User `gorm:"constraint:OnUpdate:CASCADE,OnDelete:SET NULL;"`
}

// Passport shares its citizen's primary key: a has-one relation from one
// primary key to the other, which is no belongs-to written backwards.
type Citizen struct {
	ID       uint
	Name     string   `gorm:"size:40"`
	Passport Passport `gorm:"foreignKey:ID;references:ID"`
}

type Passport struct {
	ID     uint
	Number string
}

// Peer names both join columns itself, apart.
type Peer struct {
	ID      uint
	Friends []Peer `gorm:"many2many:peer_friends;joinForeignKey:PeerID;joinReferences:FriendID"`
}
