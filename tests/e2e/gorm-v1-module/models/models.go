// Package models is written for GORM v1 (github.com/jinzhu/gorm), whose
// tags read unique_index and AUTO_INCREMENT: GORM's rules, which follow
// gorm.io/gorm, have nothing to say about it.
package models

type User struct {
	ID    uint   `gorm:"primary_key;AUTO_INCREMENT"`
	Name  string `gorm:"type:varchar(100);unique_index"`
	Posts []Post `gorm:"foreignkey:AuthorID"`
}

type Post struct {
	ID       uint
	AuthorID uint
	Title    string `gorm:"size:255,not null"`
}
