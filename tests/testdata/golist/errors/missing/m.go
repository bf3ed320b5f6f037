package missing

import _ "example.com/broken/nothere"
