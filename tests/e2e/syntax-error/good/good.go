package good

type Order struct {
	Id   uint
	Note string `gorm:"null"`
}
