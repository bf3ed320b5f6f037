package fine

type Item struct {
	Id   uint
	Note *string `gorm:"null"`
}
