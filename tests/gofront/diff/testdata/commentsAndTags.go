package p

// Model doc.
//go:generate stringer
type Model struct { // line comment of the struct's first line is not the type spec's
	// Doc of A.
	//
	//
	// More doc.   
	A int `gorm:"primaryKey"` // A's comment   
	B, C string "json:\"b\"" /* block */ // and line
	//nolint:unused
	D *int // go:noinline with a space is text
	E []*Model /*
	multi
	line */
	F interface {
		M() // method comment
	} `json:"-"`
	G struct {
		H int // nested
	}
} // Model's line comment

type (
	Grouped struct{ X int } // grouped comment
	Alias = struct{ Y int } // alias
	Generic[T any] struct{ Z T } // generic
)

func f() {
	type Local struct {
		L int // local
	}
	_ = func() {
		type Inner struct{ I int }
	}
}
