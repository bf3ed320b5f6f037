package bad

type Order struct {
	Id uint
}

func f() {
	x :=
}
