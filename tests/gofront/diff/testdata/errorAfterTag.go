package p

type T struct {
	A int `x` #
	B int
}
