package p

type T struct {
	A int
	Bÿ int
}
