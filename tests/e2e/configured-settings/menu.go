package menu

// A plugin reads the settings café and straße, which modelwarden.toml lists
// in lower case: GORM upper-cases setting names with strings.ToUpper, which
// maps é to É and keeps ß. The setting thé is listed nowhere.
type Menu struct {
	ID     uint
	Dish   string `gorm:"Café:espresso"`
	Street string `gorm:"STRAßE"`
	Other  string `gorm:"thé"`
}
