package naming

// Person's table is "people"; its key names carry initialisms.
type Person struct {
	ID            uint
	HTTPServerURL string
	APIKey        string
	UserUUID      string
	OAuth2Token   string
	Children      []*Person `gorm:"many2many:person_children"`
	Roles         []Role    `gorm:"many2many:PersonRoles"`
}

type Role struct {
	ID   uint
	Name string
}

// Child is found through ChildID ... or child_id.
type Kid struct {
	ID       uint
	PersonID uint `gorm:"column:person_ref"`
}

// Guardian has one Kid by the kid's column name.
type Guardian struct {
	ID  uint
	Kid Kid `gorm:"foreignKey:person_ref;references:ID"`
}

type Mouse struct {
	ID uint
}

type Status struct {
	ID uint
}

type Box struct {
	ID uint
}

type Quiz struct {
	ID uint
}

type Leaf struct {
	ID uint
}

type Man struct {
	ID uint
}

// Self-referencing many2many named after the field.
type Node struct {
	ID    uint
	Node  []Node `gorm:"many2many:node_links"`
	Peers []Node `gorm:"many2many:node_peers"`
}

// Tenant's key has a column of its own, which the join table does not keep:
// its column is named after the join field.
type Tenant struct {
	Key   string `gorm:"primaryKey;column:tkey;size:40" json:"key"`
	Roles []Role `gorm:"many2many:tenant_roles"`
}
