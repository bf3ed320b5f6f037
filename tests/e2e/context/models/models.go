package models; type First struct { Id uint; Name *string `gorm:"not null"` }

type Last struct{ Id uint; Code *int `gorm:"not null"` }
