package models

// Settings is a map, which no relation can point at; the tag of Label is
// cut short.
type Item struct {
	Id       uint
	Settings map[string]string
	Label    string `gorm:"size:10;default:'<none>'`
}
