package broken

type Order struct {
	Id uint
	Note string `gorm:"null"`
}

func total() int {
	return 1 +
}
