// The app's global styles: tokens, reset and utilities, motion classes, and the default Arabic faces.
import "./app.css";
import "virtual:pgw-arabic-default.css";
