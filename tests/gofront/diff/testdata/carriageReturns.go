package p

type CR struct {
	A int `gorm:"a
b"` // crlf
	B int // b
}
