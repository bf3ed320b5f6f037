// Package models has one tag mistake of each kind that -fix mends, and
// some that it must leave alone.
package models

type Account struct {
	ID       uint   `gorm:"primaryKey;AUTO_INCREMENT"`
	Email    string `gorm:"uniqueIndex,size:191" json:"email"`
	Handle   string `gorm:"unique_index:idx_handle;not null"`
	Name     string `gorm:"size: 64;SAVE_ASSOCIATIONS;not nul"`
	Kind     string `gorm:"type:varchar(20),not null"`
	Team     []Team `gorm:"PRELOAD;many2many:account_teams"`
	Note     string `gorm:"comit:hello"`
	Escaped  string "gorm:\"index,size:10\""
	Untouched string `json:"x"`
	Legacy   string `sql:"not null" json:"legacy"`
	Code     string `gorm:"size:8" sql:"index"`
	Draft    string `gorm:"-:migrate"`
}

type Team struct {
	ID uint
}
