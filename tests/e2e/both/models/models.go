package models

// Profile's Bio is nullable but not a pointer; CreditCard has no key that
// ties it to Profile.
type Profile struct {
	Id         uint
	Bio        string `gorm:"type:text;null"`
	CreditCard CreditCard
}

type CreditCard struct {
	Id        uint
	ProfileId uint
	Number    string
}
