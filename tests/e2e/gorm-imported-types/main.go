package main

import (
	"example.com/shop/models"
	"gorm.io/gorm"
)

func main() {
	var db gorm.DB
	_ = db.AutoMigrate(&models.Order{}, &models.Return{})
}
