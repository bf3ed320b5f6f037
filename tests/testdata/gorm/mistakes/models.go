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
	Name  string  `json:"name"`
	Email *string `json:"email"`
}

// ---- fields GORM cannot map: schema.Parse fails

type Article struct {
	gorm.Model
	Tags []string // want "field Tags of model Article has type \\[\\]string, which GORM maps neither to a column nor to a relation"
}

type Event struct {
	ID   uint              `gorm:"primaryKey"`
	Meta map[string]string // want "field Meta of model Event has type map\\[string\\]string"
}

type Hook struct {
	ID     uint   `gorm:"primaryKey"`
	OnSave func() // want "field OnSave of model Hook has type func\\(\\)"
}

type Message struct {
	ID      uint        `gorm:"primaryKey"`
	Payload interface{} // want "field Payload of model Message has type interface \\{\\}"
}

type Cart struct {
	ID    uint    `gorm:"primaryKey"`
	Items [2]Item // want "field Items of model Cart is an array of Item"
}

type Item struct {
	ID     uint
	CartID uint
}

// ---- relations GORM cannot resolve

type Invoice struct {
	ID     uint   `gorm:"primaryKey"`
	Client Client // want "GORM finds neither InvoiceID in Client \\(has one\\) nor ClientID in Invoice \\(belongs to\\)"
}

type Client struct {
	ID   uint
	Name string
}

type Ticket struct {
	ID    uint
	Owner Client `gorm:"foreignKey:OwnerUID"` // want "foreignKey:OwnerUID names no field or column of Ticket or Client"
}

type Badge struct {
	ID       uint
	ClientID uint
	Client   Client `gorm:"references:Code"` // want "references:Code names no field or column of Badge or Client"
}

type Comment struct {
	ID    uint
	Notes []Note `gorm:"polymorphic:Target"` // want "polymorphic, but Note has no field TargetType"
}

type Note struct {
	ID       uint
	TargetID uint
	Text     string
}

type Group struct {
	ID      uint
	Clients []Client `gorm:"many2many:group_clients;foreignKey:Slug"` // want "foreignKey:Slug names no field of Group"
}

// ---- values GORM cannot read

type Counter struct {
	ID    uint
	Value int `gorm:"default:abc"` // want "cannot read the default \"abc\" as int"
}

type Document struct {
	ID   uint
	Body string `gorm:"serializer:yaml"`
}

type Folder struct {
	ID    uint
	Files []File `gorm:"embedded"` // want "is embedded, but its type \\[\\]mistakes.File is no struct" "no foreign key FolderID in File"
}

type File struct {
	Name string
}

// ---- settings GORM reads otherwise than written

type Account struct {
	ID       uint
	Email    string `gorm:"uniqueIndex,size:191"`    // want "splits settings at ';', so it reads \"uniqueIndex,size:191\" as one unknown setting.*write \"uniqueIndex;size:191\""
	Name     string `gorm:"size:100,not null"`       // want "cannot read \"100,not null\" as the number size takes"
	Login    string `gorm:"unique_index"`            // want "\"unique_index\" is a GORM v1 setting that v2 ignores; write uniqueIndex"
	Serial   int    `gorm:"AUTO_INCREMENT"`          // want "\"AUTO_INCREMENT\" is a GORM v1 setting.*write autoIncrement"
	Nick     string `gorm:"uniqe"`                   // want "setting \"uniqe\" and ignores it; did you mean unique\\?"
	Code     string `gorm:"size: 255"`               // want "cannot read \" 255\" as the number size takes.*without blanks"
	Temp     string `gorm:"-:migrate"`               // want "ignores -:migrate and maps the field"
	Legacy   string `sql:"type:varchar(100)"`        // want "GORM v2 ignores the sql tag"
	Spaced   string `gorm: "size:10"`                // want "struct tag is malformed before its gorm key"
	Twice    string `gorm:"size:10" gorm:"not null"` // want "second gorm key"
	Writable string `gorm:"<-:craete"`               // want "<-:craete names neither create nor update"
	secret   string `gorm:"column:secret"`           // want "field secret of model Account is unexported"
}

// Age and Since are no mistakes: GORM stores their zero values as NULL and
// reads NULL back as the zero value.
type Profile struct {
	ID       uint
	Age      int            `gorm:"default:null"`
	Nickname *string        `gorm:"not null"` // want "field Nickname of model Profile is \\*string, which can be nil, but is tagged not null"
	Phone    sql.NullString `gorm:"not null"` // want "is sql.NullString, which can be nil"
	Since    time.Time      `gorm:"default:null"`
}

// ---- keys and constraints

type Coupon struct {
	ID uint
}

type Order struct {
	ID       uint   `gorm:"primaryKey"`
	CouponID string // want "foreign key CouponID of model Order is string but the key it references, Coupon.ID, is uint"
	Coupon   Coupon
}

type Employer struct {
	ID uint
}

type Employee struct {
	ID         uint
	EmployerID uint
	Employer   Employer `gorm:"constraint:OnDelete:SET NULL"` // want "constraint OnDelete:SET NULL, but the foreign key Employee.EmployerID is uint and cannot hold NULL"
}

type Shelf struct {
	ID      uint
	StoreID uint `gorm:"constraint:OnDelete:CASCADE"` // want "field StoreID of model Shelf is a column, and GORM reads constraint only on relation fields"
	Store   Store
}

type Store struct {
	ID     uint
	Shelfs []Shelf
}

type Author struct {
	ID    uint
	Books []Book `gorm:"constraint:OnDelete:CASCADE;OnUpdate:CASCADE"` // want "reads \"OnUpdate:CASCADE\" only inside a constraint.*write constraint:OnDelete:CASCADE,OnUpdate:CASCADE"
}

type Book struct {
	ID       uint
	AuthorID uint
	Author   Author `gorm:"constraint:OnDelete:CASCADE"` // want "GORM ignores this constraint, because Author.Books describes the same foreign key"
}

type Player struct {
	ID    uint
	Teams []Team `gorm:"many2many:player_teams;constraint:OnDelete:SET NULL"` // want "SET NULL on a many2many relation"
}

type Team struct {
	ID uint
}

type hidden struct {
	ID uint
}

type Wrapped struct {
	hidden        // want "model Wrapped embeds the unexported struct hidden"
	Name   string `gorm:"size:50"`
}

// ---- more relations GORM cannot resolve

type Venue struct {
	ID   uint
	Code string
}

// Seat's references names a field of Seat itself, where GORM never looks
// for the key a belongs-to relation refers to.
type Seat struct {
	ID      uint `gorm:"primaryKey"`
	VenueID uint
	Label   string
	Venue   Venue `gorm:"foreignKey:VenueID;references:Label"` // want "cannot pair foreignKey \"VenueID\" with references \"Label\""
}

type Picture struct {
	ID        uint
	OwnerID   uint
	OwnerType string
}

type Gallery struct {
	ID       uint
	Pictures []Picture `gorm:"polymorphic:Owner;foreignKey:Nope"` // want "a polymorphic relation takes one foreignKey naming a field of Gallery"
}

// Cabinet's foreignKey list begins with an empty name: the message shows the
// list as written.
type Cabinet struct {
	ID       uint
	Pictures []Picture `gorm:"polymorphic:Owner;foreignKey:,ID"` // want "fails to parse the model with \",ID\""
}

// Album has no primary key for its pictures to refer to.
type Album struct {
	Name     string    `gorm:"size:40"`
	Pictures []Picture `gorm:"polymorphic:Owner"` // want "is polymorphic, but Album has no primary key"
}

// ---- more settings GORM does not read

type Listing struct {
	ID      uint
	Title   string `gorm:"searchable"`              // want "does not read the setting \"searchable\" and ignores it; remove it"
	Sold    bool   `gorm:"save_associations:false"` // want "\"save_associations:false\" is a GORM v1 setting that v2 ignores and has no setting for"
	Slug    string `gorm:"index:idx_slug,uniqe"`    // want "reads no index option \"uniqe\""
	VenueID uint
	Venue   Venue `gorm:"constraint:OnDelete:DROP,OnDel:CASCADE"` // want "\"DROP\" is no foreign key action" "ignores \"OnDel:CASCADE\""
}

type Parcel struct {
	ID         uint
	ShipmentID uint
}

type Shipment struct {
	ID      uint
	Carrier string   `gorm:"type:varchar(100),not null"`      // want "splits settings at ';' only, so it takes \"varchar\\(100\\),not null\" as the column type.*write \"type:varchar\\(100\\);not null\""
	Weight  float64  `gorm:"type:decimal(8,3),default:0"`     // want "takes \"decimal\\(8,3\\),default:0\" as the column type.*write \"type:decimal\\(8,3\\);default:0\""
	Code    string   `gorm:"not null;default:null"`           // want "field Code of model Shipment is tagged both not null and default:null"
	Ref     *string  `gorm:"default:null;not null"`           // want "field Ref of model Shipment is tagged both not null and default:null"
	VenueID uint
	Venue   Venue    `gorm:"not null;comment:where it goes"` // want "field Venue of model Shipment is a relation, which has no column, so GORM ignores not null and comment on it"
	Parcels []Parcel `gorm:"uniqueIndex;size:10"`           // want "builds the index of its uniqueIndex setting on an empty column name" "GORM ignores size on it"
}

// ---- one mistake in a struct that several models embed: one finding, at
// the declaration

type Tenant struct {
	ID uint
}

type Tenancy struct {
	TenantID string // want "foreign key TenantID of (embedded struct|model) Tenancy is string but the key it references, Tenant.ID, is uint"
	Tenant   Tenant
}

type Lease struct {
	ID uint `gorm:"primaryKey"`
	Tenancy
}

type Rental struct {
	ID uint `gorm:"primaryKey"`
	Tenancy
}

// Audit is a model of its own, and the base of two more.
type Audit struct {
	ID       uint `gorm:"primaryKey"`
	TenantID uint
	Tenant   Tenant `gorm:"constraint:OnDelete:SET NULL"` // want "field Tenant of model Audit: constraint OnDelete:SET NULL, but the foreign key Audit.TenantID is uint"
}

type LoginAudit struct {
	Audit
	Address string `gorm:"size:45"`
}

type PaymentAudit struct {
	Audit
	Amount int `gorm:"not null"`
}

// ---- models without a primary key

type Stamp struct {
	ID      uint
	Created time.Time
}

// Roster holds its base in a named field, which GORM takes for a relation,
// so Roster has no primary key.
type Roster struct {
	Stamp   Stamp    // want "Roster has no primary key for a has-one relation to refer to, and GORM finds no StampID in Roster \\(belongs to\\)"
	Name    string   `gorm:"size:40"`
	Members []Member // want "Roster has no primary key for this has-many relation to refer to"
}

type Member struct {
	ID       uint
	RosterID uint
}

type Slot struct {
	Label string `gorm:"size:10"`
	Hold  Hold   // want "neither Slot nor Hold has a primary key for the relation to refer to"
}

type Hold struct {
	SlotID uint
	Note   string
}

// ---- keys written the wrong way round, or that GORM cannot tell apart

type Vendor struct {
	ID   uint
	Name string
}

// Purchase means to belong to a Vendor through VendorRef, but its keys are
// swapped: GORM reads a has-one relation keyed by Vendor's primary key.
type Purchase struct {
	ID        uint
	VendorRef uint
	Vendor    Vendor `gorm:"foreignKey:ID;references:VendorRef"` // want "foreignKey:ID names the primary key of Vendor.*Vendor.ID refers to Purchase.VendorRef.*write foreignKey:VendorRef;references:ID"
}

type Friend struct {
	ID      uint
	Friends []Friend `gorm:"many2many:friendships;joinForeignKey:FriendID;joinReferences:FriendID"` // want "joinForeignKey and joinReferences both name the join table's column friend_id"
	Rivals  []Friend `gorm:"many2many:rivalries,joinForeignKey:FriendID"`                            // want "takes \"rivalries,joinForeignKey:FriendID\" as the join table's name.*write \"many2many:rivalries;joinForeignKey:FriendID\""
}

type Topic struct {
	ID       uint
	Title    string `gorm:"size:80"`
	ParentID *uint
	Parent   *Topic
	Children []Topic // want "a has-many relation of Topic to itself needs a key that GORM cannot guess \\(it looks for TopicID, which Topic lacks\\).*foreignKey:ParentID"
}

// ---- mistakes of a base's own fields, said once where they are declared

type Trail struct {
	Notes   []string // want "field Notes of (embedded struct|model) Trail has type \\[\\]string"
	Stops   [3]Stop  // want "field Stops of (embedded struct|model) Trail is an array of Stop"
	RouteID uint
	Route   Stop `gorm:"foreignKey:RouteRef"` // want "field Route of (embedded struct|model) Trail: foreignKey:RouteRef names no field or column of Trail or Stop"
}

type Stop struct {
	ID uint
}

type Hike struct {
	ID uint `gorm:"primaryKey"`
	Trail
}

type Ride struct {
	ID uint `gorm:"primaryKey"`
	Trail
}
