// A shader that does not compile: the type of colour is unknown.
varying vec2 textureCoord;

void main()
{
    gl_FragColor = colour(textureCoord, 0.0, 1.0);
}
