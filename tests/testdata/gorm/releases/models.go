package releases

// Models that gorm.io/gorm reads differently from one release to the next
// (gormschema/releases.h): each is read one way before the release named
// and another from it on. The oracle comparison runs this package on both
// sides of every such release.

// v1.25.0: a relation inside an embedded struct takes its key from beside
// it in that struct; before, the model's last AuthorID by name.
type Author struct {
	ID   uint
	Name string
}

type Stamp struct {
	AuthorID uint
	Author   Author
}

type Post struct {
	ID       uint
	AuthorID uint
	Created  Stamp `gorm:"embedded;embeddedPrefix:created_"`
	Updated  Stamp `gorm:"embedded;embeddedPrefix:updated_"`
}

// v1.25.0: of two primary keys, the auto-increment one is the key that a
// single foreign key refers to; before, there was none.
type Ledger struct {
	Code  string `gorm:"primaryKey"`
	Seq   uint   `gorm:"primaryKey;autoIncrement"`
	Lines []Line `gorm:"foreignKey:LedgerRef"`
}

type Line struct {
	ID        uint
	LedgerRef uint
}

// v1.25.0: polymorphic on a model without a primary key is an error;
// before, GORM panicked.
type Sticker struct {
	ID        uint
	OwnerID   uint
	OwnerType string
}

type Album struct {
	Title    string
	Stickers []Sticker `gorm:"polymorphic:Owner"` // want "field Stickers of model Album"
}

// v1.25.6: polymorphicType and polymorphicId name the fields; an empty
// polymorphic turns polymorphism on. Before, neither made the relation
// polymorphic, and Toy has no key that a has-many could use.
type Toy struct {
	ID   uint
	Kind string
	Ref  uint
}

type Shelf struct {
	ID   uint
	Toys []Toy `gorm:"polymorphic:;polymorphicType:Kind;polymorphicId:Ref"`
}

type Box struct {
	ID   uint
	Toys []Toy `gorm:"polymorphicType:Kind;polymorphicId:Ref;polymorphicValue:box"`
}

// v1.25.11: a field with an empty type has a GORM data type but no data
// type; before, that made it a relation, which a string cannot be.
type Memo struct {
	ID   uint
	Body string `gorm:"type:"`
}

// v1.30.0: a related type's error names the field; before, it was GORM's
// bare error.
type Gallery struct {
	ID   uint     `gorm:"primaryKey"`
	Tags []string // want "field Tags of model Gallery"
}

// v1.31.1: foreignKey finds a field by its column's spelling too.
type Basket struct {
	ID    uint
	Items []Item `gorm:"foreignKey:BasketId"`
}

type Item struct {
	ID       uint
	BasketID uint
}

// v1.31.1: `\"` in a value is read as a quote, and a backslash that ends
// the tag no longer panics (not even in a related model).
type Quoted struct {
	ID   uint
	Name string `gorm:"comment:say \\\"hi\\\""`
}

type Trailing struct {
	ID       uint
	HolderID uint
	Path     string `gorm:"comment:C:\\"`
}

type Holder struct {
	ID        uint
	Trailings []Trailing
}
